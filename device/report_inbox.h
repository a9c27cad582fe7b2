// SPDX-License-Identifier: GPL-3.0-or-later
// The reports that the readers of one controller's devices have read and the GUI thread has
// not yet handled, one queue for all of them in the order they were read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "decode/wall_clock.h"

namespace quorrel {

class HidDevice;

// Unix time in microseconds, as the readers stamp their reports.
using MicrosecondClock = std::function<int64_t()>;

// A reader hands its report over and goes back to reading at once: it never waits for the GUI
// thread. Each device may have `perDeviceCapacity` reports waiting; beyond that its reports are
// dropped and counted, so a GUI thread that stalls costs memory only up to that bound.
// Push is called on the readers' threads, everything else on the GUI thread.
class ReportInbox {
public:
    struct Entry {
        HidDevice* device = nullptr;
        int64_t arrivalUs = 0;
        std::vector<uint8_t> bytes;  // the whole input report, report ID first
    };
    enum class PushResult {
        kQueued,      // a drain is already due
        kQueuedWake,  // the first report since the last drain ended: schedule one
        kDropped,     // the device already has its capacity waiting
    };

    explicit ReportInbox(size_t perDeviceCapacity, MicrosecondClock clock = NowUs);

    // Stamps the report with the clock under the inbox's lock, so that the queue's order and
    // the arrival times agree across devices.
    PushResult Push(HidDevice* device, const uint8_t* data, size_t size);

    // The oldest waiting report, if any.
    std::optional<Entry> TakeFront();
    // Ends a drain: true when reports came in meanwhile and the drain must go on (the readers
    // were not told to wake it); false when the inbox is empty and the next Push wakes it.
    bool EndDrain();
    // Takes every waiting report of `device`, in order (the device is being stopped).
    std::vector<Entry> TakeAllOf(const HidDevice* device);

    // Devices that dropped reports since the last call, once each per device ever.
    std::vector<HidDevice*> TakeFirstDrops();
    uint64_t Dropped(const HidDevice* device) const;
    // Every device's drops since the inbox was made, those of devices gone included.
    uint64_t DroppedInAll() const;
    size_t Waiting() const;

    void SetClock(MicrosecondClock clock);
    size_t perDeviceCapacity() const { return perDeviceCapacity_; }

private:
    struct DeviceCounts {
        size_t waiting = 0;
        uint64_t dropped = 0;
        bool dropNoticed = false;
    };

    const size_t perDeviceCapacity_;
    MicrosecondClock clock_;
    mutable std::mutex mutex_;
    std::deque<Entry> queue_;
    std::unordered_map<const HidDevice*, DeviceCounts> counts_;
    std::vector<HidDevice*> firstDrops_;
    uint64_t droppedInAll_ = 0;
    bool drainDue_ = false;
};

}  // namespace quorrel
