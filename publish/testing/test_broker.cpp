// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/testing/test_broker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace quorrel::testing {

namespace {

sockaddr_in LocalAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LocalAddress(port);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

}  // namespace

int FreeLocalPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LocalAddress(0);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

bool RunCommand(const std::string& commandLine) {
    return std::system(commandLine.c_str()) == 0;
}

std::string MakeTempDirectory(const char* tag) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base && *base ? base : "/tmp") + "/quorrel-" + tag + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

void RemoveTree(const std::string& directory) {
    if (!directory.empty() && directory.find("/quorrel-") != std::string::npos)
        RunCommand("rm -rf '" + directory + "'");
}

TestBroker::TestBroker(const BrokerSetup& setup) {
    directory_ = MakeTempDirectory("broker");
    port_ = FreeLocalPort();
    if (setup.tls)
        tlsPort_ = FreeLocalPort();
    WriteConfig(setup);
}

TestBroker::~TestBroker() {
    Stop();
    RemoveTree(directory_);
}

void TestBroker::WriteConfig(const BrokerSetup& setup) {
    std::ofstream config(directory_ + "/mosquitto.conf");
    // Started as root, mosquitto would switch to its own user, which cannot write here.
    const passwd* user = getpwuid(geteuid());
    if (user)
        config << "user " << user->pw_name << "\n";
    config << "log_dest file " << directory_ << "/mosquitto.log\n"
           << "log_type error\nlog_type warning\nlog_type notice\n"
           << "max_queued_messages 1000000\n"
           << "listener " << port_ << " 127.0.0.1\n";
    if (setup.persistence) {
        config << "persistence true\npersistence_location " << directory_ << "/\n"
               << "autosave_interval 3600\n";
    }
    if (!setup.passwordFile.empty()) {
        config << "allow_anonymous false\npassword_file " << setup.passwordFile << "\n";
    } else if (setup.username.empty()) {
        config << "allow_anonymous true\n";
    } else {
        // mosquitto_passwd -U hashes a plain "user:password" file in place, so the password
        // never appears on a command line.
        std::string passwords = directory_ + "/passwords";
        {
            std::ofstream file(passwords);
            file << setup.username << ":" << setup.password << "\n";
        }
        RunCommand("mosquitto_passwd -U '" + passwords + "' 2>/dev/null");
        config << "allow_anonymous false\npassword_file " << passwords << "\n";
    }
    if (!setup.aclFile.empty())
        config << "acl_file " << setup.aclFile << "\n";
    if (setup.tls) {
        config << "listener " << tlsPort_ << " 127.0.0.1\n"
               << "cafile " << setup.caFile << "\ncertfile " << setup.certFile << "\nkeyfile "
               << setup.keyFile << "\nrequire_certificate "
               << (setup.requireClientCertificate ? "true" : "false") << "\n";
    }
    // Last: a bridge's "connection" line opens a section that runs to the end of the file.
    config << setup.extraConfig;
}

bool TestBroker::Start() {
    if (pid_ > 0)
        return true;
    std::string config = directory_ + "/mosquitto.conf";
    const char* argv[] = {"mosquitto", "-c", config.c_str(), nullptr};
    std::string stderrPath = directory_ + "/mosquitto.log";
    pid_ = fork();
    if (pid_ == 0) {
        // A test that crashes or is killed takes its broker with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Its complaints before the log file opens (being run as root) go there too.
        int output = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (output >= 0) {
            dup2(output, 1);
            dup2(output, 2);
        }
        execvp(argv[0], const_cast<char**>(argv));
        _exit(127);
    }
    if (pid_ < 0)
        return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Accepts(port_) && (tlsPort_ == 0 || Accepts(tlsPort_)))
            return true;
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void TestBroker::Stop() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string TestBroker::error() const {
    std::ifstream log(directory_ + "/mosquitto.log");
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
}

}  // namespace quorrel::testing
