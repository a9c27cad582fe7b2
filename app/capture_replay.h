// SPDX-License-Identifier: GPL-3.0-or-later
// Replays a capture into the window's report feed, through the same replay sink as
// quorrel-cli decode (FeedReplaySink). A thread of its own reads the file ahead; the GUI
// thread hands the reports to the sink in slices, so the window stays responsive, either as
// fast as it can or at the pace the capture was recorded at (times a speed factor).
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/capture_types.h"
#include "capture/feed_replay.h"
#include "feed/report_feed.h"

namespace quorrel {

class CaptureReplay : public QObject {
    Q_OBJECT
public:
    // `speed` 0 replays as fast as possible; otherwise it multiplies the recorded pace.
    CaptureReplay(ReportFeed& feed, const QString& path, double speed, QObject* parent = nullptr);
    // Stops the reading thread and waits for it.
    ~CaptureReplay() override;

    void Start();
    // Ends the replay early; finished() follows with no error.
    void Stop();
    bool running() const { return running_; }
    uint64_t reportsReplayed() const { return sink_.replayed(); }
    // What the reader skipped or cut, once finished() has come.
    const ReadCounts& counts() const { return counts_; }

signals:
    // How much of the capture's time has been replayed: the time of the reports fed (at the
    // recorded pace, the replay's clock) against the capture's span. In thousandths.
    void progress(int permille);
    // Once, at the end. `error` names the file and the byte offset of damage, if any; the
    // reports before it have been replayed.
    void finished(const QString& error);

private:
    struct Entry {
        enum class Kind { kSource, kReport, kEnd } kind = Kind::kReport;
        uint32_t source = 0;
        int64_t timeUs = kNoTime;
        uint8_t reportId = 0;
        std::vector<uint8_t> bytes;
        CaptureSource sourceInfo;
        uint64_t offset = 0;
        QString error;
        ReadCounts counts;
    };
    class QueueSink;

    void ReadFile();
    void Enqueue(Entry entry);
    void PushSlice();
    void Finish(const QString& error);
    // On the reading thread: a report at `timeUs` ends at `offset` of the file.
    void NoteRead(int64_t timeUs, uint64_t offset);
    int Permille(int64_t nowUs) const;

    FeedReplaySink sink_;
    QString path_;
    double speed_;
    QTimer timer_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable roomFreed_;
    std::deque<Entry> queue_;
    std::atomic<uint64_t> totalSize_{0};
    bool running_ = false;
    bool paced_ = false;
    int64_t firstTimeUs_ = kNoTime;  // the first report fed, and when it was
    int64_t wallStartUs_ = 0;
    int64_t fedTimeUs_ = kNoTime;  // the latest report fed with a time
    uint64_t fedOffset_ = 0;
    int permilleShown_ = -1;
    // What the reader has read so far: the first and latest report times and where it is.
    std::atomic<int64_t> readFirstUs_{kNoTime};
    std::atomic<int64_t> readLastUs_{kNoTime};
    std::atomic<uint64_t> readOffset_{0};
    std::atomic<bool> readAll_{false};
    ReadCounts counts_;
};

}  // namespace quorrel
