// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds a window the way real reports come: simulated scanners send the reports the benchmark
// chooses, from a thread of their own as a radio would; their reader threads hand them over,
// and the window's event loop drains them into the feed and refreshes the views on its own
// timers. The GUI thread does nothing for a report that it would not do for a real one.
#pragma once

#include <QCoreApplication>
#include <QListWidget>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "app/window_widgets.h"
#include "device/hid_controller.h"
#include "device/sim_backend.h"
#include "feed/report_tap.h"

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

    // Runs the event loop until the window has listed (and so opened) every scanner, and
    // counts what its feed takes from then on.
    void WaitUntilListed(MainWindow& form) {
        while (quorrel::WidgetsOf(form).DevListBox->count() < static_cast<int>(paths_.size()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        form.pipeline().AddTap(std::make_unique<CountingTap>(taken_));
    }

    // Sends `count` reports, each made by `next(i)` on the sending thread, round the scanners,
    // and runs the event loop until the window has taken all of them and its views show them.
    template <typename Next>
    void Send(MainWindow& form, long long count, Next&& next) {
        const long long base = taken_.load();
        std::atomic<bool> done{false};
        std::thread radio([&] {
            for (long long sent = 0; sent < count; ++sent) {
                while (sent - (taken_.load() - base) >= kInFlight)
                    std::this_thread::yield();
                sim_->Inject(paths_[static_cast<size_t>(sent) % paths_.size()], next(sent));
            }
            done = true;
        });
        while (!done || taken_.load() - base < count || form.ViewsPending())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        radio.join();
    }

    SimBackend& sim() { return *sim_; }

private:
    // Counts the reports the feed takes, for the sending thread to read.
    class CountingTap : public ReportTap {
    public:
        explicit CountingTap(std::atomic<long long>& taken) : taken_(taken) {}
        void OnReport(const FeedReport&, const DecodedReport&) override {
            taken_.fetch_add(1, std::memory_order_relaxed);
        }
        TapCounts Counts() const override { return {"bench", 0, 0}; }

    private:
        std::atomic<long long>& taken_;
    };

    SimBackend* sim_ = nullptr;
    std::vector<std::string> paths_;
    std::atomic<long long> taken_{0};
};

}  // namespace quorrel::bench
