// SPDX-License-Identifier: GPL-3.0-or-later
// Certificates made for one test run with the openssl command: an authority, a server
// certificate for 127.0.0.1 and a client certificate signed by it, and a second authority
// that signed neither.
#pragma once

#include <string>

namespace quorrel::testing {

struct TestCertificates {
    std::string caFile;
    std::string serverCert;
    std::string serverKey;
    std::string clientCert;
    std::string clientKey;
    std::string otherCaFile;
};

// Writes them into `directory`; false if openssl failed.
bool MakeTestCertificates(const std::string& directory, TestCertificates& certificates);

}  // namespace quorrel::testing
