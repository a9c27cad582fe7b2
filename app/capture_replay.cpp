// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/capture_replay.h"

#include <algorithm>
#include <chrono>

#include "capture/capture_reader.h"
#include "capture/input_bytes.h"
#include "decode/wall_clock.h"
#include "publish/interface_text.h"

namespace quorrel {

namespace {

// How far the reader may run ahead: a few seconds of a busy session, a few megabytes.
constexpr size_t kReadAhead = 20000;
// Each slice on the GUI thread stops after this long, so the window keeps drawing.
constexpr auto kSliceTime = std::chrono::milliseconds(25);
constexpr int kTickMs = 10;

}  // namespace

// Runs on the reading thread: queues what the reader delivers, in order.
class CaptureReplay::QueueSink : public CaptureSink {
public:
    QueueSink(CaptureReplay& replay, InputBytes& in) : replay_(replay), in_(in) {}

    void OnSource(uint32_t index, const CaptureSource& source) override {
        Entry entry;
        entry.kind = Entry::Kind::kSource;
        entry.source = index;
        entry.sourceInfo = source;
        replay_.Enqueue(std::move(entry));
    }
    void OnReport(const CaptureReport& report) override {
        replay_.NoteRead(report.timeUs, in_.Offset());
        Entry entry;
        entry.source = report.source;
        entry.timeUs = report.timeUs;
        entry.reportId = report.reportId;
        entry.bytes.assign(report.data, report.data + report.size);
        entry.offset = in_.Offset();
        replay_.Enqueue(std::move(entry));
    }
    bool StopRequested() override { return replay_.stop_; }

private:
    CaptureReplay& replay_;
    InputBytes& in_;
};

CaptureReplay::CaptureReplay(ReportFeed& feed, const QString& path, double speed, QObject* parent)
    : QObject(parent), sink_(feed), path_(path), speed_(speed) {
    paced_ = speed > 0;
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &CaptureReplay::PushSlice);
}

CaptureReplay::~CaptureReplay() {
    stop_ = true;
    roomFreed_.notify_all();
    if (reader_.joinable())
        reader_.join();
}

void CaptureReplay::Start() {
    running_ = true;
    reader_ = std::thread([this] { ReadFile(); });
    timer_.start();
}

void CaptureReplay::Stop() {
    if (!running_)
        return;
    stop_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
    }
    roomFreed_.notify_all();
    Finish(QString());
}

void CaptureReplay::ReadFile() {
    std::string openError;
    std::string path = path_.toStdString();
    std::unique_ptr<InputBytes> in = InputBytes::OpenFile(path, openError);
    Entry end;
    end.kind = Entry::Kind::kEnd;
    if (!in) {
        end.error = InterfaceText("Capture", "%1：无法打开：%2", "%1: cannot open: %2")
                        .arg(path_, QString::fromStdString(openError));
    } else {
        totalSize_ = in->TotalSize();
        QueueSink sink(*this, *in);
        CaptureReadResult result = ReadCapture(*in, path, sink);
        end.counts = result.counts;
        if (!result.ok)
            end.error = QString::fromStdString(result.error);
    }
    readAll_ = true;
    Enqueue(std::move(end));
}

void CaptureReplay::NoteRead(int64_t timeUs, uint64_t offset) {
    readOffset_ = offset;
    if (timeUs == kNoTime)
        return;
    if (readFirstUs_ == kNoTime)
        readFirstUs_ = timeUs;
    readLastUs_ = std::max(readLastUs_.load(), timeUs);
}

int CaptureReplay::Permille(int64_t nowUs) const {
    const int64_t first = readFirstUs_, last = readLastUs_;
    const uint64_t total = totalSize_;
    if (first == kNoTime || last <= first) {
        // Reports without times, or all at one moment: how far into the file they are.
        return total > 0 ? int(std::min<uint64_t>(999, fedOffset_ * 1000 / total)) : 0;
    }
    // The capture's span: known once the reader is through; until then what it has read so
    // far, stretched to the whole file by the share of the file it has read.
    double span = double(last - first);
    const uint64_t read = readOffset_;
    if (!readAll_ && read > 0 && total > read)
        span *= double(total) / double(read);
    // At the recorded pace the replay's time runs on between reports; as fast as possible, it
    // is the time of the latest report fed.
    double elapsed = 0;
    if (paced_ && firstTimeUs_ != kNoTime)
        elapsed = double(nowUs - wallStartUs_) * speed_;
    else if (fedTimeUs_ != kNoTime)
        elapsed = double(fedTimeUs_ - first);
    return int(std::clamp(elapsed * 1000 / span, 0.0, 999.0));
}

void CaptureReplay::Enqueue(Entry entry) {
    std::unique_lock<std::mutex> lock(mutex_);
    bool last = entry.kind == Entry::Kind::kEnd;
    roomFreed_.wait(lock, [&] { return stop_ || last || queue_.size() < kReadAhead; });
    if (stop_ && !last)
        return;
    queue_.push_back(std::move(entry));
}

void CaptureReplay::PushSlice() {
    if (!running_)
        return;
    auto sliceStart = std::chrono::steady_clock::now();
    int64_t nowUs = NowUs();
    for (;;) {
        Entry entry;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty())
                break;
            Entry& next = queue_.front();
            if (next.kind == Entry::Kind::kReport && next.timeUs != kNoTime &&
                firstTimeUs_ == kNoTime) {
                firstTimeUs_ = next.timeUs;
                wallStartUs_ = nowUs;
            }
            if (paced_ && next.kind == Entry::Kind::kReport && next.timeUs != kNoTime) {
                double dueUs = wallStartUs_ + (next.timeUs - firstTimeUs_) / speed_;
                if (dueUs > nowUs)
                    break;
            }
            entry = std::move(next);
            queue_.pop_front();
        }
        roomFreed_.notify_one();
        if (entry.kind == Entry::Kind::kEnd) {
            counts_ = entry.counts;
            Finish(entry.error);
            return;
        }
        if (entry.kind == Entry::Kind::kSource) {
            sink_.OnSource(entry.source, entry.sourceInfo);
            continue;
        }
        CaptureReport report;
        report.source = entry.source;
        report.timeUs = entry.timeUs;
        report.reportId = entry.reportId;
        report.data = entry.bytes.data();
        report.size = entry.bytes.size();
        const uint64_t before = sink_.replayed();
        sink_.OnReport(report);
        if (sink_.replayed() == before)
            continue;  // a report of a source the capture never announced
        fedOffset_ = entry.offset;
        if (entry.timeUs != kNoTime)
            fedTimeUs_ = entry.timeUs;
        if (std::chrono::steady_clock::now() - sliceStart > kSliceTime)
            break;
    }
    const int permille = Permille(nowUs);
    if (permille != permilleShown_) {
        permilleShown_ = permille;
        emit progress(permille);
    }
}

void CaptureReplay::Finish(const QString& error) {
    timer_.stop();
    running_ = false;
    emit progress(1000);
    emit finished(error);
}

}  // namespace quorrel
