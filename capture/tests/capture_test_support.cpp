// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/tests/capture_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace quorrel {

void KeepingSink::OnSource(uint32_t index, const CaptureSource& source) {
    if (sources.size() <= index)
        sources.resize(index + 1);
    sources[index] = source;
}

void KeepingSink::OnReport(const CaptureReport& report) {
    reports.push_back(KeptReport{report.source, report.timeUs, report.reportId,
                                 std::vector<uint8_t>(report.data, report.data + report.size)});
}

void KeepingSink::OnBadLine(uint64_t lineNumber, const std::string& error) {
    badLines.push_back(std::to_string(lineNumber) + ": " + error);
}

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorrel-capture-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : "";
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

CommandResult RunTshark(const std::vector<std::string>& args) {
    CommandResult result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return result;
    std::vector<std::string> all = {QUORREL_TSHARK};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[65536];
        ssize_t got;
        while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            result.out.append(buffer, static_cast<size_t>(got));
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(pipeFds[0]);
    return result;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

std::string SharedCapturesDir() {
    const char* fromEnvironment = std::getenv("QUORREL_SHARED_CAPTURES");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : QUORREL_SHARED_CAPTURES_DIR;
}

std::string OtherToolCapture(const std::string& file) {
    const std::string carried = std::string(QUORREL_TEST_CAPTURES_DIR) + "/" + file;
    if (std::filesystem::exists(carried))
        return carried;
    return SharedCapturesDir() + "/" + file;
}

}  // namespace quorrel
