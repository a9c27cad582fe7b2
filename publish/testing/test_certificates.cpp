// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/testing/test_certificates.h"

#include <fstream>

#include "publish/testing/test_broker.h"

namespace quorrel::testing {

namespace {

// P-256 keys: made in milliseconds, unlike RSA ones.
const char* const kNewKey = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

bool MakeAuthority(const std::string& dir, const std::string& name) {
    return RunCommand("openssl req -x509 " + std::string(kNewKey) + " -keyout '" + dir + "/" +
                      name + ".key' -out '" + dir + "/" + name + ".crt' -days 2 -subj /CN=" + name +
                      " 2>/dev/null");
}

bool MakeSigned(const std::string& dir, const std::string& name, const std::string& subject,
                const std::string& extensions) {
    std::string base = "'" + dir + "/" + name;
    std::string extFile = dir + "/" + name + ".ext";
    std::ofstream(extFile) << extensions;
    return RunCommand("openssl req " + std::string(kNewKey) + " -keyout " + base + ".key' -out " +
                      base + ".csr' -subj " + subject + " 2>/dev/null") &&
           RunCommand("openssl x509 -req -in " + base + ".csr' -CA '" + dir + "/ca.crt' -CAkey '" +
                      dir + "/ca.key' -CAcreateserial -out " + base + ".crt' -days 2 -extfile '" +
                      extFile + "' 2>/dev/null");
}

}  // namespace

bool MakeTestCertificates(const std::string& dir, TestCertificates& certificates) {
    if (!MakeAuthority(dir, "ca") || !MakeAuthority(dir, "other-ca") ||
        !MakeSigned(dir, "server", "/CN=127.0.0.1", "subjectAltName=IP:127.0.0.1\n") ||
        !MakeSigned(dir, "client", "/CN=quorrel-test-client", "extendedKeyUsage=clientAuth\n"))
        return false;
    certificates = {dir + "/ca.crt",     dir + "/server.crt", dir + "/server.key",
                    dir + "/client.crt", dir + "/client.key", dir + "/other-ca.crt"};
    return true;
}

}  // namespace quorrel::testing
