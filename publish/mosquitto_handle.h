// SPDX-License-Identifier: GPL-3.0-or-later
// Ownership of libmosquitto's handles: the library is set up once per process, and each
// client handle is destroyed with its owner. Every client of Quorrel's (the publisher and the
// fleet's console) is set up for its broker by the same code below.
#pragma once

#include <memory>

#include "publish/publish_options.h"

struct mosquitto;

namespace quorrel {

struct MosquittoDeleter {
    void operator()(mosquitto* handle) const;
};
using MosquittoHandle = std::unique_ptr<mosquitto, MosquittoDeleter>;

// Initialises libmosquitto on first use (thread-safe) and returns a new client handle, or
// null when out of memory.
MosquittoHandle NewMosquittoClient(const char* clientId, bool cleanSession, void* owner);

// After a lost or refused connection a client waits this long before it tries again, and
// twice as long after every further failure, up to a longest pause of its own.
inline constexpr int kFirstReconnectPauseS = 1;

// Sets `handle` up for the broker of `options`: the protocol level, the login (the user name
// and the password, if any) and, with mqtts://, TLS with the certificate authority given (else
// the system's) and the client certificate, if any. A key protected by a passphrase fails
// rather than asks for it on a terminal. Returns libmosquitto's result of the TLS set-up,
// MOSQ_ERR_SUCCESS when the handle is ready to connect.
int SetUpMosquittoClient(mosquitto* handle, const PublishOptions& options);

}  // namespace quorrel
