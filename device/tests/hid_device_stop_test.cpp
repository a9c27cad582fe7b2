// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/hid_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "event_loop.h"

namespace quorrel {
namespace {

// A port whose first read brings a report only as the reader is being stopped: the report
// leaves the device in the same moment as the stop is asked for.
class ReportOnCancelPort : public HidPort {
public:
    int Read(uint8_t* buffer, size_t length, int timeoutMs) override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (delivered_) {
            changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return cancelled_; });
            cancelled_ = false;
            return 0;
        }
        changed_.wait(lock, [&] { return cancelled_; });
        cancelled_ = false;
        delivered_ = true;
        buffer[0] = 0;
        for (size_t i = 1; i < length; ++i)
            buffer[i] = static_cast<uint8_t>(i);
        return static_cast<int>(length);
    }
    int Write(const uint8_t*, size_t length) override { return static_cast<int>(length); }
    void CancelRead() override {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool cancelled_ = false;
    bool delivered_ = false;
};

TEST(HidDeviceStopTest, ReportReadWhileStoppingStillReachesTheDataEvent) {
    for (bool clearEvent : {false, true}) {
        SCOPED_TRACE(clearEvent ? "data event cleared" : "device freed");
        std::atomic<int> handled{0};
        uint16_t size = 0;
        HidDeviceInfo info{"stub", 0x0AB6, 0x0165, {65, 65}, {}};
        auto device = std::make_unique<HidDevice>(
            info, std::make_unique<ReportOnCancelPort>(), nullptr,
            [&](HidDevice&, int64_t, uint8_t, const uint8_t*, uint16_t Size) {
                size = Size;
                ++handled;
            });
        testing::RunFor(30);  // the reader is waiting in its first read
        if (clearEvent) {
            device->SetDataEvent(nullptr);
        } else {
            device.reset();
        }
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(size, 65);
    }
}

}  // namespace
}  // namespace quorrel
