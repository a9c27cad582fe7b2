// SPDX-License-Identifier: GPL-3.0-or-later
// Runs quorrel-cli through the shell and keeps what it printed and how it ended.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace quorrel::testing {

struct CliRun {
    int status = -1;  // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the shell command line `command` and reads its standard output. With `errPath`, the
// command line sends its standard error to that file, which is read back into `err`.
inline CliRun RunShell(const std::string& command, const std::string& errPath = "") {
    CliRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!errPath.empty())
        run.err = ReadFile(errPath);
    return run;
}

}  // namespace quorrel::testing
