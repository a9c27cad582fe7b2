// SPDX-License-Identifier: GPL-3.0-or-later
#include "secrets/secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace quorrel {

namespace {

// The path as the user would type it into a shell, so that the fix can be pasted as it is.
std::string ShellWord(const std::string& path) {
    const bool plain = !path.empty() && path.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789/._-+:@%,=") == std::string::npos;
    if (plain)
        return path;
    std::string quoted = "'";
    for (char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string TooOpen(const std::string& path, const std::string& what, mode_t mode) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", unsigned(mode & 07777));
    return what + " " + path + " is open to other users (mode " + octal +
           "); make it private with: chmod 600 " + ShellWord(path);
}

}  // namespace

std::string ReadSecretFile(const std::string& path, const std::string& what,
                           std::string& contents) {
    // The mode is checked on the opened file, so that it is the file read that was checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "cannot read " + what + " " + path;
    struct stat status {};
    std::string problem;
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode))
        problem = "cannot read " + what + " " + path;
    else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        problem = TooOpen(path, what, status.st_mode);
    contents.clear();
    char buffer[4096];
    // A pipe (a password handed over with <(...)) has no size to look at beforehand, so the
    // bound is kept while reading.
    for (ssize_t n; problem.empty() && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            problem = "cannot read " + what + " " + path;
        else if (contents.size() + size_t(n) > kLongestSecretFile)
            problem = what + " " + path + " is longer than " +
                      std::to_string(kLongestSecretFile / 1024) + " KiB: is it the right file?";
        else
            contents.append(buffer, size_t(n));
    }
    ::close(fd);
    if (!problem.empty())
        contents.clear();
    return problem;
}

std::string QuorrelConfigPath(const std::string& fileName) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
    if (configHome && configHome[0] == '/')
        return std::string(configHome) + "/Quorrel/" + fileName;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.config/Quorrel/" + fileName;
    return {};
}

}  // namespace quorrel
