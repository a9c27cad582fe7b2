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

// Where Debian keeps the system's certificate authorities, for mqtts:// without --mqtt-ca.
const char* const kSystemCaPath = "/etc/ssl/certs";

int NoPassphrase(char*, int, int, void*) {
    return 0;
}

const char* FileOrNull(const std::string& file) {
    return file.empty() ? nullptr : file.c_str();
}

}  // namespace

void MosquittoDeleter::operator()(mosquitto* handle) const {
    mosquitto_destroy(handle);
}

MosquittoHandle NewMosquittoClient(const char* clientId, bool cleanSession, void* owner) {
    static MosquittoLibrary library;
    return MosquittoHandle(mosquitto_new(clientId, cleanSession, owner));
}

}  // namespace quorrel

namespace quorrel {

int SetUpMosquittoClient(mosquitto* handle, const PublishOptions& options) {
    mosquitto_int_option(
        handle, MOSQ_OPT_PROTOCOL_VERSION,
        options.protocol == MqttProtocol::kV5 ? MQTT_PROTOCOL_V5 : MQTT_PROTOCOL_V311);
    if (!options.username.empty()) {
        const char* password = options.password.empty() ? nullptr : options.password.c_str();
        mosquitto_username_pw_set(handle, options.username.c_str(), password);
    }
    if (!options.broker.tls)
        return MOSQ_ERR_SUCCESS;
    return mosquitto_tls_set(
        handle, FileOrNull(options.caFile), options.caFile.empty() ? kSystemCaPath : nullptr,
        FileOrNull(options.certFile), FileOrNull(options.keyFile), NoPassphrase);
}

}  // namespace quorrel
