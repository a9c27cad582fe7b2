// SPDX-License-Identifier: GPL-3.0-or-later
// The way from the devices' reader threads to the GUI thread: readers hand their reports to the
// inbox and go on reading; the GUI thread drains the inbox in batches, in the order the reports
// were read, and runs each device's data event for each of its reports.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "device/report_inbox.h"

namespace quorrel {

class HidDevice;

class ReportHandOver {
public:
    // Ten seconds of a scanner at its full rate of 1,000 reports a second, and some more.
    static constexpr size_t kPerDeviceCapacity = 16384;
    // Reports handled in one pass before the event loop gets its turn (to repaint, to take a
    // click); the rest follow in the next pass.
    static constexpr int kBatch = 1024;

    explicit ReportHandOver(size_t perDeviceCapacity = kPerDeviceCapacity);
    ~ReportHandOver();

    ReportHandOver(const ReportHandOver&) = delete;
    ReportHandOver& operator=(const ReportHandOver&) = delete;

    // Reader thread: false when the report had to be dropped.
    bool Hand(HidDevice& device, const uint8_t* data, size_t size);

    // GUI thread, when `device` stops reading: its reports still waiting are run now (with
    // `run`) or dropped, so none is left behind for a device that may be going away.
    void FinishDevice(HidDevice& device, bool run);

    // Called on the GUI thread once per device, the first time it has to drop a report.
    void SetDropNotice(std::function<void(HidDevice& device, uint64_t dropped)> notice);
    // The clock that stamps each report as it is handed over.
    void SetClock(MicrosecondClock clock) { inbox_.SetClock(std::move(clock)); }

    const ReportInbox& inbox() const { return inbox_; }

private:
    void ScheduleDrain();
    void Drain();
    void NoticeDrops();

    ReportInbox inbox_;
    std::function<void(HidDevice&, uint64_t)> dropNotice_;
    // Lives on the GUI thread; drains posted to it are discarded with it.
    std::unique_ptr<QObject> context_;
};

}  // namespace quorrel
