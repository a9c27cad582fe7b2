// The capture that quorrel-cli decode reads: a file named on the command line or standard
// input, read line by line whatever the lines hold. When it cannot be read, its messages
// name it and give the system's reason.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace quorrel {

class CaptureInput {
public:
    // Opens the file at `path`, or standard input for "-". Returns null and sets `error` to
    // "cannot open PATH: REASON" or "cannot read PATH: REASON" when it cannot be read; a
    // folder opens on Linux but cannot be read, so it is refused here, before any output.
    static std::unique_ptr<CaptureInput> Open(const std::string& path, std::string& error);

    ~CaptureInput();
    CaptureInput(const CaptureInput&) = delete;
    CaptureInput& operator=(const CaptureInput&) = delete;

    // Reads the next line, without its line feed, of any length and with any bytes (a binary
    // file read by mistake holds NUL bytes, which must not end the line early). False at the
    // end of the input or once reading failed.
    bool ReadLine(std::string& line);

    // "cannot read NAME: REASON" once reading failed; empty while it has not.
    const std::string& ReadError() const { return readError_; }

private:
    CaptureInput(std::FILE* file, std::string name);

    std::FILE* file_;
    std::string name_;  // the path, or "standard input"
    std::string readError_;
};

}  // namespace quorrel
