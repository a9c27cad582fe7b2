// SPDX-License-Identifier: GPL-3.0-or-later
// The exact reports a gateway passes on with --mqtt-raw, many to a message: each with the
// name of the scanner it came from, its arrival time in microseconds and its bytes as they
// arrived. docs/fleet.md describes the layout byte by byte; it is versioned so that a console
// can tell a layout it does not know from a broken message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorrel {

inline constexpr uint8_t kRawBatchVersion = 1;
// One MQTT message at most: small enough for any broker's default limits and for one
// console read, large enough that a busy gateway sends a few messages a second.
inline constexpr size_t kRawBatchLimit = 64 * 1024;

struct RawReport {
    std::string source;  // the scanner's name as the gateway knows it
    int64_t arrivalUs = 0;
    uint8_t reportId = 0;
    std::string bytes;  // after the report ID
};

// Collects reports into one payload that never grows past kRawBatchLimit.
class RawBatchWriter {
public:
    RawBatchWriter();
    // Whether `report` still goes into this batch.
    bool Fits(const RawReport& report) const;
    // Adds a report that fits (a report that fits no batch at all is cut to fit an empty one).
    void Add(const RawReport& report);
    bool empty() const { return count_ == 0; }
    size_t count() const { return count_; }
    // The payload; the writer starts a new batch.
    std::string Take();

private:
    size_t Size() const;
    size_t SourceCost(const std::string& source) const;

    std::unordered_map<std::string, uint16_t> sourceIndex_;
    std::vector<std::string> sources_;
    size_t sourceBytes_ = 0;
    std::string reports_;
    size_t count_ = 0;
};

// "<prefix>/<gateway>/quorrel/reports": the batches.
std::string RawReportsTopic(const std::string& prefix, const std::string& gateway);
// "<prefix>/<gateway>/quorrel/raw": retained while the gateway publishes raw reports, with
// the batches' layout version.
std::string RawMarkerTopic(const std::string& prefix, const std::string& gateway);

// A batch read in place: its reports stay in the payload and are found by offset, so that a
// console taking tens of thousands of reports a second copies and allocates nothing per
// report.
struct RawReportRef {
    int64_t arrivalUs = 0;
    uint32_t offset = 0;  // of the report's bytes (after its ID) in the payload
    uint16_t size = 0;
    uint16_t source = 0;  // index into the batch's sources
    uint8_t reportId = 0;
};

struct RawBatchIndex {
    std::vector<std::string> sources;
    std::vector<RawReportRef> reports;
};

// Indexes a payload. False, with a reason, as ReadRawBatch; `index` then holds nothing.
bool IndexRawBatch(const std::string& payload, RawBatchIndex& index, std::string& problem);

// Reads a payload back. False, with a reason, for a layout version this build does not know,
// for bytes that do not make whole reports, or for more bytes than a batch holds
// (kRawBatchLimit); `reports` then holds nothing. The reports' own values are not checked
// here: the console checks them (fleet/report_check.h).
bool ReadRawBatch(const std::string& payload, std::vector<RawReport>& reports,
                  std::string& problem);

}  // namespace quorrel
