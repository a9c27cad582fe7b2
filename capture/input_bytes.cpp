// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/input_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorrel {

namespace {

// Large enough that a read costs little per packet, small enough to stay in the cache.
constexpr size_t kChunk = 1 << 20;

}  // namespace

std::unique_ptr<InputBytes> InputBytes::OpenFile(const std::string& path, std::string& error) {
    if (path == "-")
        return std::unique_ptr<InputBytes>(new InputBytes(STDIN_FILENO, false));
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<InputBytes>(new InputBytes(fd, true));
}

InputBytes::InputBytes(const uint8_t* data, size_t size)
    : atEnd_(true), start_(data), available_(size), totalSize_(size) {}

InputBytes::InputBytes(int fd, bool ownsFd) : fd_(fd), ownsFd_(ownsFd) {
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        totalSize_ = static_cast<uint64_t>(info.st_size);
    buffer_.resize(kChunk);
    start_ = buffer_.data();
}

InputBytes::~InputBytes() {
    if (ownsFd_)
        ::close(fd_);
}

size_t InputBytes::Ensure(size_t count) {
    if (available_ < count && !atEnd_)
        Fill(count);
    return available_ < count ? available_ : count;
}

size_t InputBytes::Available() {
    if (available_ > 0 || atEnd_)
        return available_;
    start_ = buffer_.data();
    for (;;) {
        ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            readError_ = std::strerror(errno);
        if (got <= 0) {
            atEnd_ = true;
            return 0;
        }
        available_ = static_cast<size_t>(got);
        return available_;
    }
}

void InputBytes::Skip(size_t count) {
    while (count > 0) {
        size_t step = Ensure(count < kChunk ? count : kChunk);
        if (step == 0)
            return;
        start_ += step;
        available_ -= step;
        offset_ += step;
        count -= step;
    }
}

// Moves what is left to the buffer's front, grows the buffer when one request is larger than
// it, and reads until `count` bytes are there or the input ends.
bool InputBytes::Fill(size_t count) {
    if (available_ > 0 && start_ != buffer_.data())
        std::memmove(buffer_.data(), start_, available_);
    if (buffer_.size() < count)
        buffer_.resize(count);
    start_ = buffer_.data();
    while (available_ < count) {
        ssize_t got = ::read(fd_, buffer_.data() + available_, buffer_.size() - available_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            readError_ = std::strerror(errno);
        if (got <= 0) {
            atEnd_ = true;
            return false;
        }
        available_ += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace quorrel
