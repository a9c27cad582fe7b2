// Feeds a window the way real reports come: simulated scanners send the reports the benchmark
// chooses, their reader threads hand them over, and the window's event loop drains them into
// the feed and refreshes the views on its own timers.
#pragma once

#include <QCoreApplication>
#include <QListWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "device/hid_controller.h"
#include "device/sim_backend.h"

namespace quorrel::bench {

class LiveFeed {
public:
    // Reports sent but not yet taken by the window, at most: far below what the hand-over
    // holds per scanner, so nothing is dropped on the way.
    static constexpr long long kInFlight = 4096;

    // The controller to give the window: `scanners` quiet simulated scanners.
    std::unique_ptr<HidController> MakeController(int scanners = 1) {
        auto backend = std::make_unique<SimBackend>();
        sim_ = backend.get();
        for (int i = 0; i < scanners; ++i)
            sim_->Plug(SimScannerConfig(i, 0));
        paths_ = sim_->Paths();
        return std::make_unique<HidController>(std::move(backend));
    }

    // Runs the event loop until the window has listed (and so opened) every scanner.
    void WaitUntilListed(TForm1& form) {
        while (form.DevListBox->count() < static_cast<int>(paths_.size()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Sends `count` reports, each made by `next(i)`, round the scanners, and runs the event
    // loop until the window has taken all of them and its views show them.
    template <typename Next>
    void Send(TForm1& form, long long count, Next&& next) {
        const ReportFeed& feed = form.pipeline().feed();
        const uint64_t base = feed.taken() + feed.stopped();
        auto taken = [&] { return static_cast<long long>(feed.taken() + feed.stopped() - base); };
        long long sent = 0;
        while (sent < count) {
            while (sent < count && sent - taken() < kInFlight) {
                sim_->Inject(paths_[static_cast<size_t>(sent) % paths_.size()], next(sent));
                ++sent;
            }
            QCoreApplication::processEvents();
        }
        while (taken() < count || form.ViewsPending())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    SimBackend& sim() { return *sim_; }

private:
    SimBackend* sim_ = nullptr;
    std::vector<std::string> paths_;
};

}  // namespace quorrel::bench
