// SPDX-License-Identifier: GPL-3.0-or-later
// The capture that quorrel-cli decode reads: a file named on the command line or standard
// input, read line by line whatever the lines hold, or handed whole to the capture readers
// when its first bytes are those of a capture file. When it cannot be read, its messages
// name it and give the system's reason.
#pragma once

#include <memory>
#include <string>

#include "capture/input_bytes.h"

namespace quorrel {

class CaptureInput {
public:
    // Opens the file at `path`, or standard input for "-". Returns null and sets `error` to
    // "cannot open PATH: REASON" or "cannot read PATH: REASON" when it cannot be read; a
    // folder opens on Linux but cannot be read, so it is refused here, before any output.
    static std::unique_ptr<CaptureInput> Open(const std::string& path, std::string& error);

    CaptureInput(const CaptureInput&) = delete;
    CaptureInput& operator=(const CaptureInput&) = delete;

    // Reads the next line, without its line feed, of any length and with any bytes (a binary
    // file read by mistake holds NUL bytes, which must not end the line early). False at the
    // end of the input or once reading failed.
    bool ReadLine(std::string& line);

    // "cannot read NAME: REASON" once reading failed; empty while it has not.
    const std::string& ReadError() const { return readError_; }

    // The bytes themselves, for the capture readers, and the input's name for their messages.
    InputBytes& bytes() { return *bytes_; }
    const std::string& name() const { return name_; }

private:
    CaptureInput(std::unique_ptr<InputBytes> bytes, std::string name);

    std::unique_ptr<InputBytes> bytes_;
    std::string name_;  // the path, or "standard input"
    std::string readError_;
};

}  // namespace quorrel
