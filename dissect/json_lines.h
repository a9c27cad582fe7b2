// Renders a dissected report as one line of JSON (JSON Lines), as docs/json.md describes.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Appends one JSON object and a newline to `out`. `dissection` must be of `size` bytes at
// `block`.
void AppendReportJson(std::string& out, const JsonReportHeader& header, const uint8_t* block,
                      size_t size, const Dissection& dissection);

// Appends `text` as a JSON string, quotes included; invalid UTF-8 becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

// "2026-12-17T03:29:00.123456Z".
void AppendUtcTime(std::string& out, int64_t timeUs);

}  // namespace quorrel
