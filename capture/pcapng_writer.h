// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a session's reports as a pcapng capture that Wireshark dissects and that replays
// byte for byte (see pcapng_format.h for how each report is stored).
//
// Meant for one thread of its own: blocks gather in memory and go to the file whole, with
// one write call each time, so that a process killed at any moment leaves a file of whole
// blocks. The owner calls FlushIfOlderThan() on a timer to keep the file no more than that
// far behind.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/capture_types.h"

namespace quorrel {

struct ScanReportFields;  // scan_report_fields.h

class PcapngWriter {
public:
    // Creates (or empties) the file and writes the section header. Null with `error` set
    // when the file cannot be created.
    static std::unique_ptr<PcapngWriter> Create(const std::string& path,
                                                const std::string& application, std::string& error);
    ~PcapngWriter();

    PcapngWriter(const PcapngWriter&) = delete;
    PcapngWriter& operator=(const PcapngWriter&) = delete;

    // Describes a source; its reports are then written with the index returned (0, 1, ...).
    uint32_t AddSource(const CaptureSource& source);
    void WriteReport(uint32_t source, int64_t timeUs, uint8_t reportId, const uint8_t* data,
                     size_t size);
    // The same for a report already decoded: `fields` is what ScanReportFieldsOf gave for
    // it, or null for a report that is no scan report a packet can carry.
    void WriteReport(uint32_t source, int64_t timeUs, uint8_t reportId, const uint8_t* data,
                     size_t size, const ScanReportFields* fields);

    // Hands the gathered blocks to the system. False (and error() set) when it refused them;
    // from then on nothing more is written and every later report is counted as lost.
    bool Flush();
    bool FlushIfOlderThan(std::chrono::milliseconds age);

    const std::string& error() const { return error_; }
    uint64_t bytesWritten() const { return bytesWritten_; }
    uint64_t reportsLost() const { return reportsLost_; }

private:
    PcapngWriter(int fd, std::string path);
    void AppendSectionHeader(const std::string& application);
    void AppendInterface(uint16_t linkType, const CaptureSource& source);
    void AppendPacket(uint32_t interface, int64_t timeUs, const std::vector<uint8_t>& packet,
                      const uint8_t* rawOption, size_t rawOptionSize, uint8_t reportId);
    bool WriteAll(const uint8_t* data, size_t size);

    struct SourceInterfaces {
        CaptureSource source;
        uint32_t linkLayer = 0;
        int64_t raw = -1;  // made when the source first sends a report that is not a scan report
    };

    int fd_ = -1;
    std::string path_;
    std::string error_;
    std::vector<SourceInterfaces> sources_;
    uint32_t interfaces_ = 0;
    std::vector<uint8_t> pending_;
    std::vector<uint8_t> packet_;  // the packet being built, kept for its memory
    std::chrono::steady_clock::time_point lastFlush_;
    uint64_t bytesWritten_ = 0;
    uint64_t reportsLost_ = 0;
    uint64_t pendingReports_ = 0;
};

}  // namespace quorrel
