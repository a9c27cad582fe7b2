// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a dissected report as one line of JSON (JSON Lines), as docs/json.md describes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "dissect/dissection.h"

namespace quorrel {

// What the JSON says of a report besides its advertising data.
struct JsonReportHeader {
    int64_t timeUs = 0;        // arrival, Unix time in microseconds
    std::string_view scanner;  // the source's name
    std::string_view address;  // "6B:CD:FE:4D:AB:10"
    int rssi = 0;
};

// A growing text that JSON lines are written into. A line is built of many short pieces;
// appending each to a std::string with its own capacity check, or growing a string that
// fills its new room with zeros, was most of the rendering's cost.
class JsonBuffer {
public:
    const char* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    std::string_view view() const { return {bytes_.get(), size_}; }
    void Clear() { size_ = 0; }
    // Keeps the first `size` bytes (fewer than it holds), to write a line's end anew.
    void Shrink(size_t size) { size_ = size < size_ ? size : size_; }

    void Put(char c) {
        Grow(1);
        bytes_[size_++] = c;
    }
    void Put(const char* bytes, size_t count) {
        Grow(count);
        std::memcpy(bytes_.get() + size_, bytes, count);
        size_ += count;
    }
    template <size_t N>
    void Literal(const char (&text)[N]) {
        Put(text, N - 1);
    }
    void Number(int64_t value);
    // One of our own names (a field, structure or AD type name, a problem): plain ASCII
    // without quotes or backslashes, so it is written between quotes without escaping.
    void PlainString(const char* text);
    // Lower-case hex digits of the bytes.
    void Hex(const uint8_t* bytes, size_t size);

private:
    void Grow(size_t count) {
        if (size_ + count > capacity_)
            Enlarge(count);
    }
    void Enlarge(size_t count);

    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Appends one JSON object and a newline to `out`. `dissection` must be of `size` bytes at
// `block`.
void AppendReportJson(JsonBuffer& out, const JsonReportHeader& header, const uint8_t* block,
                      size_t size, const Dissection& dissection);
void AppendReportJson(std::string& out, const JsonReportHeader& header, const uint8_t* block,
                      size_t size, const Dissection& dissection);

// Adds `"name":"value"` as the last member of the object that ends `out` (its "}\n").
void AddStringToReportJson(JsonBuffer& out, std::string_view name, std::string_view value);

// "2026-12-17T03:29:00.123456Z".
void AppendUtcTime(std::string& out, int64_t timeUs);

// `text` as a JSON string: quotes, backslashes and control characters escaped, invalid UTF-8
// as U+FFFD (a JSON reader rejects invalid UTF-8).
void PutJsonString(JsonBuffer& out, std::string_view text);

}  // namespace quorrel
