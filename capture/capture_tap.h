// SPDX-License-Identifier: GPL-3.0-or-later
// Records every report the feed takes into a pcapng capture, off the feed's thread: the
// tap copies each report into a bounded queue and a thread of its own writes the queue out,
// flushing at least every half second so that a killed program leaves every report older
// than a second on disk.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "capture/pcapng_writer.h"
#include "capture/scan_report_fields.h"
#include "feed/bounded_queue_worker.h"
#include "feed/report_tap.h"

namespace quorrel {

class CaptureTap : public ReportTap {
public:
    // Creates the file. Null with `error` set ("PATH: REASON") when it cannot be created.
    static std::unique_ptr<CaptureTap> Create(const std::string& path, std::string& error);
    // Writes what is still queued and closes the file.
    ~CaptureTap() override;

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    TapCounts Counts() const override;

    // Waits until every report taken so far is in the file (for a "save as" or a test).
    void Flush();
    // The first write error, empty while there is none.
    std::string Error() const;
    const std::string& path() const { return path_; }
    uint64_t bytesWritten() const { return bytesWritten_.load(); }

private:
    struct Item {
        const SourceInfo* source;
        int64_t arrivalUs;
        uint8_t reportId;
        std::vector<uint8_t> bytes;
        // Read from the feed's decoding of the report; the advert's data is an offset into
        // `bytes` until the writer's thread points it there.
        bool scan;
        ScanReportFields fields;
        size_t advOffset;
    };

    CaptureTap(std::unique_ptr<PcapngWriter> writer, std::string path);
    void Write(std::vector<Item>& batch);
    void NoteWriterState(bool ok);

    std::string path_;
    std::mutex writerMutex_;  // the worker's thread writes, Flush() may flush from another
    std::unique_ptr<PcapngWriter> writer_;
    std::unordered_map<const SourceInfo*, uint32_t> sourceIndex_;
    std::atomic<uint64_t> lost_{0};
    std::atomic<uint64_t> bytesWritten_{0};
    mutable std::mutex errorMutex_;
    std::string error_;
    // Declared last: it stops (writing what is queued) before the writer goes.
    BoundedQueueWorker<Item> worker_;
};

}  // namespace quorrel
