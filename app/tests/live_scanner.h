// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated scanner that sends only the reports a test hands it, for a window fed the way
// real reports come: the scanner's reader thread hands each report over, the event loop drains
// the hand-over into the feed, and the views and the log catch up on their own timers.
#pragma once

#include <QListWidget>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/window_widgets.h"
#include "device/hid_controller.h"
#include "device/sim_backend.h"

namespace quorrel::testing {

class LiveScanner {
public:
    // The controller to give the window; the scanners are plugged in and send nothing by
    // themselves.
    std::unique_ptr<HidController> MakeController(int scanners = 1) {
        auto backend = std::make_unique<SimBackend>();
        sim_ = backend.get();
        sent_ = 0;
        for (int i = 0; i < scanners; ++i)
            sim_->Plug(SimScannerConfig(i, 0));
        return std::make_unique<HidController>(std::move(backend));
    }

    // Waits for the window's first listing, which opens the scanners.
    bool WaitUntilListed(MainWindow& form) {
        const int scanners = static_cast<int>(sim_->Paths().size());
        return QTest::qWaitFor(
            [&] { return quorrel::WidgetsOf(form).DevListBox->count() >= scanners; }, 10000);
    }

    // Scanner `scanner` sends the reports (each the bytes after the report ID); waits until
    // the window has taken every report sent so far and its views and log show them.
    bool Send(MainWindow& form, const std::vector<std::vector<uint8_t>>& reports, int scanner = 0) {
        for (const auto& report : reports)
            Stream(report, scanner);
        return Settle(form);
    }
    bool Send(MainWindow& form, const std::vector<uint8_t>& report, int scanner = 0) {
        return Send(form, std::vector<std::vector<uint8_t>>{report}, scanner);
    }
    // The scanner sends the report; the window takes it when its event loop runs.
    void Stream(const std::vector<uint8_t>& report, int scanner = 0) {
        sim_->Inject(path(scanner), report);
        ++sent_;
    }
    // Waits until the window has taken every report sent since it opened (taken or dropped
    // while receiving is stopped) and its views and log show them.
    bool Settle(MainWindow& form) {
        const ReportFeed& feed = form.pipeline().feed();
        return QTest::qWaitFor(
            [&] { return feed.taken() + feed.stopped() >= sent_ && !form.ViewsPending(); }, 10000);
    }

    SimBackend& sim() { return *sim_; }
    std::string path(int scanner = 0) const { return sim_->Paths().at(scanner); }

private:
    SimBackend* sim_ = nullptr;
    uint64_t sent_ = 0;  // by the scanners of the latest controller
};

}  // namespace quorrel::testing
