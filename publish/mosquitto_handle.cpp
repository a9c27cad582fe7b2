// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/mosquitto_handle.h"

#include <mosquitto.h>

namespace quorrel {

namespace {

// mosquitto_lib_init sets up OpenSSL and the socket layer; its cleanup runs at exit.
struct MosquittoLibrary {
    MosquittoLibrary() { mosquitto_lib_init(); }
    ~MosquittoLibrary() { mosquitto_lib_cleanup(); }
};

}  // namespace

void MosquittoDeleter::operator()(mosquitto* handle) const {
    mosquitto_destroy(handle);
}

MosquittoHandle NewMosquittoClient(const char* clientId, bool cleanSession, void* owner) {
    static MosquittoLibrary library;
    return MosquittoHandle(mosquitto_new(clientId, cleanSession, owner));
}

}  // namespace quorrel
