// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/hid_device.h"

#include <algorithm>

#include "device/hid_controller.h"
#include "device/report_hand_over.h"

namespace quorrel {

namespace {

// A reader looks at its stop flag at least this often, also when no report comes.
constexpr int kReadTimeoutMs = 20;

}  // namespace

HidDevice::HidDevice(HidDeviceInfo info) : info_(std::move(info)) {}

HidDevice::HidDevice(HidDeviceInfo info, std::unique_ptr<HidPort> port, HidController* controller,
                     HidDataEvent dataEvent)
    : info_(std::move(info)),
      port_(std::move(port)),
      controller_(controller),
      handler_(std::move(dataEvent)) {
    if (controller_) {
        handOver_ = &controller_->handOver();
        controller_->Register(this);
    } else {
        ownHandOver_ = std::make_unique<ReportHandOver>();
        handOver_ = ownHandOver_.get();
    }
    if (handler_)
        StartReader();
}

HidDevice::~HidDevice() {
    StopReader(true);
    port_.reset();
    if (controller_)
        controller_->HandBack(this);
}

void HidDevice::SetDataEvent(HidDataEvent handler) {
    if (!handler) {
        // Reports already handed over still reach the event that was set when they came.
        StopReader(true);
        handler_ = nullptr;
        return;
    }
    handler_ = std::move(handler);
    StartReader();
}

bool HidDevice::WriteFile(const uint8_t* buffer, uint32_t length, uint32_t& written) {
    written = 0;
    if (!port_)
        return false;
    int result = port_->Write(buffer, length);
    if (result < 0)
        return false;
    written = static_cast<uint32_t>(result);
    return true;
}

void HidDevice::StartReader() {
    if (!port_ || !handOver_ || reader_.joinable())
        return;
    stop_ = false;
    reader_ = std::thread([this] { ReaderLoop(); });
}

void HidDevice::StopReader(bool runPending) {
    if (!reader_.joinable())
        return;
    stop_ = true;
    if (port_)
        port_->CancelRead();
    // The reader never waits for this thread, so it sees the flag within one read.
    reader_.join();
    handOver_->FinishDevice(*this, runPending);
}

void HidDevice::ReaderLoop() {
    std::vector<uint8_t> buffer(std::max<size_t>(info_.caps.InputReportByteLength, 1) + 1);
    while (!stop_) {
        int length = port_->Read(buffer.data(), buffer.size(), kReadTimeoutMs);
        if (length < 0)
            break;  // unplugged
        // A report read while the stop was asked for is still handed over: it has left the
        // device, and StopReader runs it (or drops it only when the event loop has ended).
        if (length == 0)
            continue;
        handOver_->Hand(*this, buffer.data(), static_cast<size_t>(length));
    }
}

void HidDevice::RunHandler(const std::vector<uint8_t>& report, int64_t arrivalUs) {
    if (!handler_ || report.empty())
        return;
    handler_(*this, arrivalUs, report[0], report.data() + 1,
             static_cast<uint16_t>(report.size() - 1));
}

void HidDevice::Shutdown() {
    StopReader(false);
    port_.reset();
    controller_ = nullptr;
    handOver_ = nullptr;  // the controller's, going with it
}

}  // namespace quorrel
