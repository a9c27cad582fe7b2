// SPDX-License-Identifier: GPL-3.0-or-later
// Ownership of libmosquitto's handles: the library is set up once per process, and each
// client handle is destroyed with its owner.
#pragma once

#include <memory>

struct mosquitto;

namespace quorrel {

struct MosquittoDeleter {
    void operator()(mosquitto* handle) const;
};
using MosquittoHandle = std::unique_ptr<mosquitto, MosquittoDeleter>;

// Initialises libmosquitto on first use (thread-safe) and returns a new client handle, or
// null when out of memory.
MosquittoHandle NewMosquittoClient(const char* clientId, bool cleanSession, void* owner);

}  // namespace quorrel
