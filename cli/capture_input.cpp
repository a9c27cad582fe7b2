#include "cli/capture_input.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace quorrel {

namespace {

std::string CannotRead(const std::string& name, int error) {
    return "cannot read " + name + ": " + std::strerror(error);
}

}  // namespace

std::unique_ptr<CaptureInput> CaptureInput::Open(const std::string& path, std::string& error) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? "standard input" : path;
    std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + name + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<CaptureInput> input(new CaptureInput(file, name));
    struct stat status {};
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = CannotRead(name, EISDIR);
        return nullptr;
    }
    return input;
}

CaptureInput::CaptureInput(std::FILE* file, std::string name)
    : file_(file), name_(std::move(name)) {}

CaptureInput::~CaptureInput() {
    if (file_ != stdin)
        std::fclose(file_);
}

bool CaptureInput::ReadLine(std::string& line) {
    line.clear();
    if (!readError_.empty())
        return false;
    int c;
    while ((c = getc_unlocked(file_)) != EOF) {
        if (c == '\n')
            return true;
        line.push_back(static_cast<char>(c));
    }
    if (std::ferror(file_)) {
        readError_ = CannotRead(name_, errno);
        // What was read of a line cut short by the error is not a line of the capture.
        line.clear();
        return false;
    }
    return !line.empty();
}

}  // namespace quorrel
