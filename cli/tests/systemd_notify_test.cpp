// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli scan under systemd's notification protocol, with the test as systemd: a private
// datagram socket as NOTIFY_SOCKET, the watchdog's interval in WATCHDOG_USEC, and the scan
// started as its child, whose notifications the test reads as they come.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cli/tests/temp_path.h"

extern char** environ;

namespace quorrel::testing {
namespace {

struct Notifications {
    std::vector<std::string> messages;  // one per datagram, in the order they came
    int status = -1;
};

// The socket systemd would listen on, bound to a path of the test's own.
class NotifySocket {
public:
    NotifySocket() : path_(TempPath("notify")) {
        ::unlink(path_.c_str());
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~NotifySocket() {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    bool bound() const { return bound_; }
    const std::string& path() const { return path_; }
    // The next datagram, or nothing after `timeoutMs`.
    bool Receive(std::string& message, int timeoutMs) {
        pollfd wait{fd_, POLLIN, 0};
        if (::poll(&wait, 1, timeoutMs) != 1)
            return false;
        char buffer[4096];
        const ssize_t size = ::recv(fd_, buffer, sizeof buffer, 0);
        message.assign(buffer, size > 0 ? size_t(size) : 0);
        return size >= 0;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool bound_ = false;
};

// Runs a three-second simulated scan with `environment` added to the test's own, the shell
// handing it its own process id as WATCHDOG_PID as systemd does; keeps every notification.
Notifications RunScan(NotifySocket& socket, std::vector<std::string> environment) {
    environment.push_back("NOTIFY_SOCKET=" + socket.path());
    // A test run that is itself a service keeps its own systemd out of this.
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        if (text.rfind("NOTIFY_SOCKET=", 0) != 0 && text.rfind("WATCHDOG_", 0) != 0)
            environment.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const std::string command = std::string("WATCHDOG_PID=$$ exec ") + QUORREL_CLI +
                                " scan --simulate --no-store --duration 3 >/dev/null 2>&1";
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    Notifications run;
    pid_t child = -1;
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), envp.data()) !=
        0)
        return run;
    int status = 0;
    for (bool ended = false; !ended;) {
        std::string message;
        while (socket.Receive(message, 100))
            run.messages.push_back(message);
        ended = ::waitpid(child, &status, WNOHANG) == child;
    }
    // What was sent just before the end is in the socket already.
    for (std::string message; socket.Receive(message, 0);)
        run.messages.push_back(message);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

size_t CountOf(const std::vector<std::string>& messages, const std::string& message) {
    return size_t(std::count(messages.begin(), messages.end(), message));
}

TEST(SystemdNotify, ReadyThenTheWatchdogFromTheEventLoopThenStopping) {
    NotifySocket socket;
    ASSERT_TRUE(socket.bound()) << socket.path();
    // A watchdog of one second is petted every half second: about six times in three seconds.
    const Notifications run = RunScan(socket, {"WATCHDOG_USEC=1000000"});
    EXPECT_EQ(run.status, 0);
    ASSERT_GE(run.messages.size(), 2u);
    EXPECT_EQ(run.messages.front(), "READY=1");
    EXPECT_EQ(run.messages.back(), "STOPPING=1");
    const size_t pets = CountOf(run.messages, "WATCHDOG=1");
    EXPECT_GE(pets, 3u);
    EXPECT_LE(pets, 12u);
    // The last figures show in systemctl status as the scan ends.
    const auto status =
        std::find_if(run.messages.begin(), run.messages.end(),
                     [](const std::string& m) { return m.rfind("STATUS=", 0) == 0; });
    ASSERT_NE(status, run.messages.end());
    EXPECT_NE(status->find(" reports/s, "), std::string::npos) << *status;
    EXPECT_NE(status->find(" advertisers, "), std::string::npos) << *status;
}

TEST(SystemdNotify, WithoutAWatchdogThereIsNothingToPet) {
    NotifySocket socket;
    ASSERT_TRUE(socket.bound()) << socket.path();
    const Notifications run = RunScan(socket, {});
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.messages.empty());
    EXPECT_EQ(run.messages.front(), "READY=1");
    EXPECT_EQ(run.messages.back(), "STOPPING=1");
    EXPECT_EQ(CountOf(run.messages, "WATCHDOG=1"), 0u);
}

}  // namespace
}  // namespace quorrel::testing
