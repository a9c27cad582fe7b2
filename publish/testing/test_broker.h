// SPDX-License-Identifier: GPL-3.0-or-later
// A mosquitto broker of a test's own: Debian's binary in the foreground, with a config written
// for the test, listening on 127.0.0.1 on free ports only, stopped when the test ends.
#pragma once

#include <sys/types.h>

#include <string>

namespace quorrel::testing {

struct BrokerSetup {
    // Messages survive a restart, and a subscriber's persistent session with them.
    bool persistence = false;
    // With a user name, only that user with that password may connect.
    std::string username;
    std::string password;
    // Or a password file made with mosquitto_passwd, whose users alone may connect, and an
    // ACL file of what each may read and write; both made by the test.
    std::string passwordFile;
    std::string aclFile;
    // A second listener with TLS; the files are PEM paths. With `requireClientCertificate`
    // the client must show a certificate signed by `caFile`.
    bool tls = false;
    std::string caFile;
    std::string certFile;
    std::string keyFile;
    bool requireClientCertificate = true;
    // Lines added at the end of the config, such as a bridge to another test broker.
    std::string extraConfig;
};

class TestBroker {
public:
    // Writes the config into a fresh directory; the ports are chosen here and kept across
    // restarts.
    explicit TestBroker(const BrokerSetup& setup);
    ~TestBroker();
    TestBroker(const TestBroker&) = delete;
    TestBroker& operator=(const TestBroker&) = delete;

    // Starts mosquitto and waits until it accepts connections. False (with the log in
    // `error()`) if it does not within a few seconds.
    bool Start();
    // SIGTERM and wait: a persistent broker saves its messages.
    void Stop();

    int port() const { return port_; }
    int tlsPort() const { return tlsPort_; }
    const std::string& directory() const { return directory_; }
    // The broker's process while it runs, -1 otherwise.
    pid_t pid() const { return pid_; }
    std::string error() const;

private:
    void WriteConfig(const BrokerSetup& setup);

    std::string directory_;
    int port_ = 0;
    int tlsPort_ = 0;
    pid_t pid_ = -1;
};

// A port on 127.0.0.1 that nobody listens on right now.
int FreeLocalPort();

// Runs a shell command line (test-made files only); true when it exits with 0.
bool RunCommand(const std::string& commandLine);

// A fresh directory under the system's temporary directory, removed by RemoveTree.
std::string MakeTempDirectory(const char* tag);
void RemoveTree(const std::string& directory);

}  // namespace quorrel::testing
