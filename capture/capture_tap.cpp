// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/capture_tap.h"

#include <chrono>

namespace quorrel {

namespace {

// About 16 seconds of four busy scanners: a disk that stalls that long loses reports.
constexpr size_t kQueueCapacity = 65536;
// Flushing this often keeps the file well within a second of the feed.
constexpr auto kFlushAge = std::chrono::milliseconds(250);

}  // namespace

std::unique_ptr<CaptureTap> CaptureTap::Create(const std::string& path, std::string& error) {
    std::unique_ptr<PcapngWriter> writer = PcapngWriter::Create(path, "Quorrel", error);
    if (!writer)
        return nullptr;
    return std::unique_ptr<CaptureTap>(new CaptureTap(std::move(writer), path));
}

CaptureTap::CaptureTap(std::unique_ptr<PcapngWriter> writer, std::string path)
    : path_(std::move(path)),
      writer_(std::move(writer)),
      worker_(kQueueCapacity, [this](std::vector<Item>& batch) { Write(batch); }) {}

CaptureTap::~CaptureTap() {
    worker_.Stop();
    std::lock_guard<std::mutex> lock(writerMutex_);
    writer_->Flush();
}

void CaptureTap::OnReport(const FeedReport& report, const DecodedReport& decoded) {
    Item item{report.source,
              report.arrivalUs,
              report.reportId,
              std::vector<uint8_t>(report.data, report.data + report.size),
              false,
              {},
              0};
    // The feed has decoded the header already: the writer takes the address, RSSI and
    // advertising data from that decoding rather than reading the header again.
    item.scan = ScanReportFieldsOf(decoded, report.data, report.size, item.fields);
    if (item.scan)
        item.advOffset = size_t(item.fields.advert.data - report.data);
    worker_.Push(std::move(item));
}

void CaptureTap::Write(std::vector<Item>& batch) {
    std::lock_guard<std::mutex> lock(writerMutex_);
    for (Item& item : batch) {
        auto found = sourceIndex_.find(item.source);
        if (found == sourceIndex_.end()) {
            uint32_t index = writer_->AddSource({item.source->name, item.source->path});
            found = sourceIndex_.emplace(item.source, index).first;
        }
        item.fields.advert.data = item.bytes.data() + item.advOffset;
        writer_->WriteReport(found->second, item.arrivalUs, item.reportId, item.bytes.data(),
                             item.bytes.size(), item.scan ? &item.fields : nullptr);
    }
    NoteWriterState(writer_->FlushIfOlderThan(kFlushAge));
}

void CaptureTap::NoteWriterState(bool ok) {
    lost_ = writer_->reportsLost();
    bytesWritten_ = writer_->bytesWritten();
    if (!ok) {
        std::lock_guard<std::mutex> lock(errorMutex_);
        if (error_.empty())
            error_ = writer_->error();
    }
}

void CaptureTap::Flush() {
    worker_.Flush();
    std::lock_guard<std::mutex> lock(writerMutex_);
    NoteWriterState(writer_->Flush());
}

TapCounts CaptureTap::Counts() const {
    TapCounts counts;
    counts.name = "capture " + path_;
    counts.seen = worker_.accepted();
    counts.dropped = worker_.dropped() + lost_.load();
    counts.queue = "capture";
    counts.queued = worker_.queued();
    counts.bound = worker_.capacity();
    return counts;
}

std::string CaptureTap::Error() const {
    std::lock_guard<std::mutex> lock(errorMutex_);
    return error_;
}

}  // namespace quorrel
