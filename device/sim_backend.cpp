// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/sim_backend.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace quorrel {

namespace {

using Clock = std::chrono::steady_clock;

// The kernel keeps this many input reports per open hidraw handle; a reader that falls
// further behind loses the oldest.
constexpr uint64_t kKernelQueue = 64;
// Counts the bytes after the report ID; Deliver puts the ID byte in front, so a full report fills
// a 65-byte read buffer.
constexpr size_t kReportBytes = 64;
constexpr uint8_t kCounterCommand = 0xC1;
constexpr uint8_t kReadParameter = 0x00;
constexpr uint8_t kResetParameter = 0xAA;

// Lowest byte first: 0x0105 is written as 05 01 00 00. The caller must leave four writable bytes
// at `out`.
void PutU32Le(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// Shared by the backend and each port opened on the device. The mutex guards the fields that
// change; `config` is const, so the backend compares paths and reads identities without locking.
struct SimBackend::State {
    explicit State(const SimDeviceConfig& s) : config(s), scene(s.scene) {}

    const SimDeviceConfig config;
    uint64_t plugNumber = 0;  // tells a device plugged in again on the same path apart
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool unplugged = false;
    bool sending = true;
    bool answering = true;
    Scene scene;
    SimDeviceStats stats;
    std::deque<std::vector<uint8_t>> replies;  // and injected reports, sent before scan reports

    // A command written to the scanner: the read command queues a reply, the reset command
    // resets the counter. Called with the mutex held.
    void TakeCommand(const uint8_t* buffer, size_t length) {
        // `buffer[0]` is the report ID, so payload byte 0 sits at index 1 and the parameter,
        // payload byte 4, at index 5. That index is why fewer than 6 bytes are ignored.
        if (!config.scanner || !answering || length < 6 || buffer[1] != kCounterCommand)
            return;
        if (buffer[5] == kResetParameter) {
            stats.counter = 0;
        } else if (buffer[5] == kReadParameter) {
            std::vector<uint8_t> reply(kReportBytes, 0);
            reply[0] = kCounterCommand;
            PutU32Le(&reply[4], config.version);
            PutU32Le(&reply[8], stats.counter);
            replies.push_back(std::move(reply));
            // Wakes a Read that is waiting for its next scan report or its timeout, so the reply
            // goes out at once.
            changed.notify_all();
        }
    }
};

namespace {

// One open handle on a simulated device. Scan reports are not made by a thread: Read works out
// from the time since opening how many should have been sent, and builds one when it is asked.
class SimPort : public HidPort {
public:
    explicit SimPort(std::shared_ptr<SimBackend::State> state)
        : state_(std::move(state)), start_(Clock::now()) {}

    int Read(uint8_t* buffer, size_t length, int timeoutMs) override {
        SimBackend::State& s = *state_;
        std::unique_lock<std::mutex> lock(s.mutex);
        Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        // The order of the checks sets the priority: unplugged beats everything, a cancel beats
        // waiting data, and queued replies go before scan reports. Each wake-up runs all checks
        // again, so a spurious one does no harm.
        for (;;) {
            if (s.unplugged)
                return -1;
            if (cancelled_) {
                // The flag is used up by the read it ends. A cancel that comes while no read is
                // waiting is kept and ends the next one.
                cancelled_ = false;
                return 0;
            }
            if (!s.replies.empty()) {
                std::vector<uint8_t> reply = std::move(s.replies.front());
                s.replies.pop_front();
                return Deliver(reply, buffer, length);
            }
            Clock::time_point wakeAt = deadline;
            if (Sending()) {
                if (DueReports() > 0)
                    return Deliver(NextScanReport(), buffer, length);
                // Sleeps until the next report is due or the timeout ends, whichever is earlier.
                // With nothing being sent, only the timeout or a notification ends the wait.
                wakeAt = std::min(deadline, NextDueTime());
            }
            // Tested after the data checks, so a timeout of 0 still returns a report that is
            // ready.
            if (Clock::now() >= deadline)
                return 0;
            // Releases the mutex while waiting; otherwise Write, CancelRead and Unplug could not
            // get in to wake the reader.
            s.changed.wait_until(lock, wakeAt);
        }
    }

    int Write(const uint8_t* buffer, size_t length) override {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->unplugged)
            return -1;
        // Recorded before the command is looked at, so the figures also show writes that
        // TakeCommand ignores, such as those to a stalled device.
        state_->stats.writes.emplace_back(buffer, buffer + length);
        state_->TakeCommand(buffer, length);
        return static_cast<int>(length);
    }

    void CancelRead() override {
        std::lock_guard<std::mutex> lock(state_->mutex);
        cancelled_ = true;
        state_->changed.notify_all();
    }

private:
    bool Sending() const {
        return state_->config.scanner && state_->sending && state_->config.reportsPerSecond > 0;
    }

    // Scan reports the scanner has sent by now that the reader has not taken yet.
    int64_t DueReports() const {
        // At 20 reports per second, 1.26 s after opening gives 25.2, cut to 25; with 20 taken, 5
        // are due. The caller holds the mutex, as for the other private helpers that read the
        // state.
        double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
        auto total = static_cast<int64_t>(elapsed * state_->config.reportsPerSecond);
        return total - static_cast<int64_t>(taken_);
    }

    Clock::time_point NextDueTime() const {
        // The inverse of DueReports: with 25 taken at 20 per second, report 26 is due 1.3 s after
        // the start. If rounding wakes the reader slightly early, Read finds nothing due and waits
        // again.
        double at = static_cast<double>(taken_ + 1) / state_->config.reportsPerSecond;
        return start_ +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at));
    }

    // Call only when DueReports is above 0, as Read does.
    std::vector<uint8_t> NextScanReport() {
        SimDeviceStats& stats = state_->stats;
        auto due = static_cast<uint64_t>(DueReports());
        // With 100 reports due, 36 are lost and 64 stay; this call takes one of them and leaves
        // 63. Lost reports still raise `sent` and the scanner's counter, so a counter reply shows
        // more than the reader received. The scene is not advanced for them.
        if (due > kKernelQueue) {
            uint64_t lost = due - kKernelQueue;
            taken_ += lost;
            stats.sent += lost;
            stats.dropped += lost;
            stats.counter += static_cast<uint32_t>(lost);
        }
        ++taken_;
        ++stats.sent;
        ++stats.counter;
        return state_->scene.NextReport();
    }

    // Returns the bytes stored, ID included: a 64-byte report in a 65-byte buffer gives 65, in a
    // 10-byte buffer 10. The early return for length 0 keeps `length - 1` from wrapping around.
    static int Deliver(const std::vector<uint8_t>& report, uint8_t* buffer, size_t length) {
        if (length == 0)
            return 0;
        buffer[0] = 0;  // the scanner numbers no reports
        size_t count = std::min(report.size(), length - 1);
        std::copy_n(report.begin(), count, buffer + 1);  // an empty report has no data pointer
        return static_cast<int>(count + 1);
    }

    // Shared ownership keeps the state alive for a port that is still open after Unplug or after
    // the backend is gone.
    std::shared_ptr<SimBackend::State> state_;
    Clock::time_point start_;
    uint64_t taken_ = 0;
    bool cancelled_ = false;
};

}  // namespace

// Index 2 gives the path "sim:scanner2" and seed 1002, so scanners with different indexes hear
// different scenes.
SimDeviceConfig SimScannerConfig(int index, double reportsPerSecond, int advertisers) {
    SimDeviceConfig config;
    config.path = "sim:scanner" + std::to_string(index);
    config.vendorId = kScannerVendorId;
    config.productId = kScannerProductId;
    config.caps = {65, 65};
    config.scanner = true;
    config.reportsPerSecond = reportsPerSecond;
    config.scene = {advertisers, static_cast<uint32_t>(1000 + index)};
    return config;
}

SimDeviceConfig SimMouseConfig(int index) {
    SimDeviceConfig config;
    config.path = "sim:mouse" + std::to_string(index);
    config.vendorId = 0x046D;
    config.productId = 0xC077;
    config.caps = {5, 0};
    return config;
}

SimBackend::SimBackend() = default;

SimBackend::~SimBackend() {
    // Ports may outlive the backend, so each device is marked unplugged and its waiting readers
    // are woken; their reads then return -1.
    for (auto& device : devices_) {
        std::lock_guard<std::mutex> lock(device->mutex);
        device->unplugged = true;
        device->changed.notify_all();
    }
}

void SimBackend::Plug(const SimDeviceConfig& config) {
    devices_.push_back(std::make_shared<State>(config));
    // Numbers start at 1 and are never reused. Set before the callback, because a Scan made from
    // it already reports the number.
    devices_.back()->plugNumber = ++plugs_;
    if (onChange_)
        onChange_();
}

void SimBackend::Unplug(const std::string& path) {
    for (auto it = devices_.begin(); it != devices_.end(); ++it) {
        if ((*it)->config.path != path)
            continue;
        {
            // The inner block frees the mutex before the callback runs, so code called from there
            // can lock it again, for instance through Stats.
            std::lock_guard<std::mutex> lock((*it)->mutex);
            (*it)->unplugged = true;
            (*it)->changed.notify_all();
        }
        // Copied to the retired list before the erase, which invalidates `it`; the loop must
        // therefore end with the return below.
        retired_.push_back(*it);
        devices_.erase(it);
        if (onChange_)
            onChange_();
        return;
    }
}

void SimBackend::StopSending() {
    for (auto& device : devices_) {
        std::lock_guard<std::mutex> lock(device->mutex);
        // Needs no notification: a reader waiting for its next report wakes at that time, sees
        // nothing being sent, and waits on for its timeout.
        device->sending = false;
    }
}

void SimBackend::Stall(const std::string& path) {
    for (auto& device : devices_) {
        if (device->config.path != path)
            continue;
        std::lock_guard<std::mutex> lock(device->mutex);
        device->sending = false;
        device->answering = false;
    }
}

void SimBackend::Inject(const std::string& path, std::vector<uint8_t> report) {
    for (auto& device : devices_) {
        if (device->config.path != path)
            continue;
        std::lock_guard<std::mutex> lock(device->mutex);
        // Shares the queue of the replies, so it is delivered even by a stalled device or by one
        // that is no scanner.
        device->replies.push_back(std::move(report));
        device->changed.notify_all();
    }
}

SimDeviceStats SimBackend::Stats(const std::string& path) const {
    // Plugged-in devices come first, so a path in use again gives the figures of the present
    // device, not of its predecessor. An unknown path gives zeros.
    for (const auto* list : {&devices_, &retired_}) {
        for (const auto& device : *list) {
            if (device->config.path != path)
                continue;
            std::lock_guard<std::mutex> lock(device->mutex);
            return device->stats;
        }
    }
    return {};
}

std::vector<std::string> SimBackend::Paths() const {
    std::vector<std::string> paths;
    for (const auto& device : devices_)
        paths.push_back(device->config.path);
    return paths;
}

// Lists inaccessible devices too; only Open turns them away, with null.
std::vector<HidDeviceInfo> SimBackend::Scan() {
    std::vector<HidDeviceInfo> infos;
    for (const auto& device : devices_) {
        const SimDeviceConfig& config = device->config;
        infos.push_back({config.path, config.vendorId, config.productId, config.caps,
                         std::to_string(device->plugNumber)});
    }
    return infos;
}

std::unique_ptr<HidPort> SimBackend::Open(const HidDeviceInfo& info) {
    for (const auto& device : devices_) {
        if (device->config.path == info.path && device->config.accessible) {
            return std::make_unique<SimPort>(device);
        }
    }
    return nullptr;
}

// Holds a single callback: a later call replaces the earlier one, and an empty function ends the
// notices.
void SimBackend::Watch(std::function<void()> onChange) {
    onChange_ = std::move(onChange);
}

}  // namespace quorrel
