// SPDX-License-Identifier: GPL-3.0-or-later
// What reading a capture yields: the sources it names and the reports each of them sent, in
// the form a scanner sends them, whatever format the capture was kept in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace quorrel {

// A report without a time of its own (a hex text line without '@').
inline constexpr int64_t kNoTime = std::numeric_limits<int64_t>::min();

// An RSSI of 127 is what HCI uses for "not available"; captures without one get it too.
inline constexpr int kRssiNotAvailable = 127;

struct CaptureSource {
    std::string name;  // the interface or scanner name, or the file's name
    std::string path;  // the scanner's device path or the interface's description
};

struct CaptureReport {
    uint32_t source = 0;       // index of a source announced before
    int64_t timeUs = kNoTime;  // Unix microseconds
    uint8_t reportId = 0;
    const uint8_t* data = nullptr;  // the bytes after the report ID, valid during the call
    size_t size = 0;
};

// What a reader met besides the reports it delivered.
struct ReadCounts {
    uint64_t packets = 0;       // records or lines of the file
    uint64_t reports = 0;       // reports delivered
    uint64_t badCrc = 0;        // radio packets whose CRC is wrong: skipped
    uint64_t badLength = 0;     // packets whose lengths cannot be: skipped
    uint64_t cutAdvData = 0;    // adverts whose data did not fit in one report: cut
    uint64_t otherPackets = 0;  // connections, commands and anything else not an advert
    uint64_t badLines = 0;      // hex text lines that could not be read: skipped
};

class CaptureSink {
public:
    virtual ~CaptureSink() = default;
    // Each source is announced once, before its first report. Indexes count from 0.
    virtual void OnSource(uint32_t index, const CaptureSource& source) = 0;
    virtual void OnReport(const CaptureReport& report) = 0;
    // A hex text line that is not a report: its number (from 1) and what is wrong with it.
    virtual void OnBadLine(uint64_t /*lineNumber*/, const std::string& /*error*/) {}
    // Polled between packets: true ends the reading early, without an error.
    virtual bool StopRequested() { return false; }
};

}  // namespace quorrel
