// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/capture_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "capture/text_lines.h"

namespace quorrel {

namespace {

std::string CannotRead(const std::string& name, const std::string& reason) {
    return "cannot read " + name + ": " + reason;
}

bool IsFolder(const std::string& path, bool standardInput) {
    struct stat status {};
    int result = standardInput ? fstat(STDIN_FILENO, &status) : stat(path.c_str(), &status);
    return result == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::unique_ptr<CaptureInput> CaptureInput::Open(const std::string& path, std::string& error) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? "standard input" : path;
    std::string reason;
    std::unique_ptr<InputBytes> bytes = InputBytes::OpenFile(path, reason);
    if (!bytes) {
        error = "cannot open " + name + ": " + reason;
        return nullptr;
    }
    if (IsFolder(path, standardInput)) {
        error = CannotRead(name, std::strerror(EISDIR));
        return nullptr;
    }
    return std::unique_ptr<CaptureInput>(new CaptureInput(std::move(bytes), name));
}

CaptureInput::CaptureInput(std::unique_ptr<InputBytes> bytes, std::string name)
    : bytes_(std::move(bytes)), name_(std::move(name)) {}

bool CaptureInput::ReadLine(std::string& line) {
    line.clear();
    if (!readError_.empty())
        return false;
    if (ReadTextLine(*bytes_, line))
        return true;
    if (!bytes_->ReadError().empty())
        readError_ = CannotRead(name_, bytes_->ReadError());
    return false;
}

}  // namespace quorrel
