// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the capture tests: a sink that keeps what it is given, temporary files, and
// running tshark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/capture_types.h"

namespace quorrel {

struct KeptReport {
    uint32_t source = 0;
    int64_t timeUs = 0;
    uint8_t reportId = 0;
    std::vector<uint8_t> bytes;
};

class KeepingSink : public CaptureSink {
public:
    void OnSource(uint32_t index, const CaptureSource& source) override;
    void OnReport(const CaptureReport& report) override;
    void OnBadLine(uint64_t lineNumber, const std::string& error) override;

    std::vector<CaptureSource> sources;
    std::vector<KeptReport> reports;
    std::vector<std::string> badLines;  // "N: error"
};

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);

struct CommandResult {
    int status = -1;
    std::string out;
};
// Runs tshark with `args` (each passed as one argument, no shell); stderr is dropped.
CommandResult RunTshark(const std::vector<std::string>& args);

std::vector<std::string> SplitLines(const std::string& text);
std::vector<std::string> SplitTabs(const std::string& line);

// The folder of captures made by other tools that sits beside the clone (or the one
// QUORREL_SHARED_CAPTURES names): it holds those the repository may not carry.
std::string SharedCapturesDir();

// The capture `file` made by another tool: the repository's copy when it carries one,
// otherwise the one in SharedCapturesDir(), which may not exist.
std::string OtherToolCapture(const std::string& file);

}  // namespace quorrel
