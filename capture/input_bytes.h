// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a capture, read in order from a file, standard input or memory, with the
// offset of every byte known so that an error can say where the damage is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorrel {

class InputBytes {
public:
    // Reads a file ("-" is standard input). Null with `error` set when it cannot be opened.
    static std::unique_ptr<InputBytes> OpenFile(const std::string& path, std::string& error);
    // Reads bytes the caller keeps alive for as long as this object.
    InputBytes(const uint8_t* data, size_t size);
    ~InputBytes();

    InputBytes(const InputBytes&) = delete;
    InputBytes& operator=(const InputBytes&) = delete;

    // Makes up to `count` bytes available at Data(); returns how many are (fewer only at the
    // end of the input or after a read error).
    size_t Ensure(size_t count);
    const uint8_t* Data() const { return start_; }
    // What is available now, reading once (and waiting only for that read) when nothing is:
    // a line typed on a terminal is taken as soon as it is there. 0 at the end.
    size_t Available();
    void Skip(size_t count);

    // Offset in the input of the byte at Data().
    uint64_t Offset() const { return offset_; }
    // The file's size when known, else 0: for progress figures.
    uint64_t TotalSize() const { return totalSize_; }
    // Set when the system failed a read (not at the end of the input).
    const std::string& ReadError() const { return readError_; }

private:
    explicit InputBytes(int fd, bool ownsFd);
    bool Fill(size_t count);

    int fd_ = -1;
    bool ownsFd_ = false;
    bool atEnd_ = false;
    std::vector<uint8_t> buffer_;
    const uint8_t* start_ = nullptr;
    size_t available_ = 0;
    uint64_t offset_ = 0;
    uint64_t totalSize_ = 0;
    std::string readError_;
};

}  // namespace quorrel
