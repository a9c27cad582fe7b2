// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/hid_controller.h"

#include <QCoreApplication>
#include <algorithm>

namespace quorrel {

namespace {

using DeviceKey = std::pair<std::string, std::string>;  // path, instance

// Whether a scan found the same set of devices as the last one; the order a scan lists them
// in is not part of that. A device plugged in again on the same path is another device.
bool SameDevices(const std::vector<HidDeviceInfo>& scan, std::vector<DeviceKey> known) {
    std::vector<DeviceKey> scanned;
    for (const HidDeviceInfo& info : scan)
        scanned.emplace_back(info.path, info.instance);
    std::sort(scanned.begin(), scanned.end());
    std::sort(known.begin(), known.end());
    return scanned == known;
}

}  // namespace

HidController::HidController(std::unique_ptr<HidBackend> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {
    handOver_.SetDropNotice(
        [this](HidDevice& device, uint64_t dropped) { emit OnReportsDropped(&device, dropped); });
    coalesce_.setSingleShot(true);
    coalesce_.setInterval(backend_->CoalesceMs());
    connect(&coalesce_, &QTimer::timeout, this, [this] { Rescan(false); });
    backend_->Watch([this] {
        if (!loopEnded_)
            coalesce_.start();
    });
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { OnLoopEnded(); });
    }
    QMetaObject::invokeMethod(
        this, [this] { Rescan(true); }, Qt::QueuedConnection);
}

HidController::~HidController() {
    OnLoopEnded();
}

int HidController::Enumerate(const HidEnumerateEvent& onEnumerate) {
    int count = 0;
    // The callback may check devices out, which changes slots_ but never its size.
    for (size_t i = 0; i < slots_.size(); ++i) {
        HidDevice device(slots_[i].info);
        ++count;
        if (!onEnumerate(device, static_cast<int>(i)))
            break;
    }
    return count;
}

bool HidController::CheckOutByIndex(std::unique_ptr<HidDevice>& HidDev, int Idx) {
    HidDev.reset();
    if (loopEnded_ || Idx < 0 || static_cast<size_t>(Idx) >= slots_.size())
        return false;
    Slot& slot = slots_[static_cast<size_t>(Idx)];
    if (slot.checkedOut)
        return false;
    slot.checkedOut = true;
    HidDev = std::make_unique<HidDevice>(slot.info, backend_->Open(slot.info), this, OnDeviceData);
    return true;
}

void HidController::Rescan(bool always) {
    if (loopEnded_)
        return;
    std::vector<HidDeviceInfo> scan = backend_->Scan();
    std::vector<DeviceKey> known;
    for (const Slot& slot : slots_)
        known.emplace_back(slot.info.path, slot.info.instance);
    bool changed = !SameDevices(scan, std::move(known));
    if (changed) {
        std::vector<Slot> fresh;
        for (HidDeviceInfo& info : scan) {
            bool taken = std::any_of(checkedOut_.begin(), checkedOut_.end(),
                                     [&](HidDevice* d) { return d->Path() == info.path; });
            fresh.push_back({std::move(info), taken});
        }
        slots_ = std::move(fresh);
    }
    if (changed || always)
        emit OnDeviceChange();
}

void HidController::OnLoopEnded() {
    // Once the event loop has ended no report can be handled any more: stop every reader,
    // drop what it handed over, and close the devices before the backend goes.
    loopEnded_ = true;
    coalesce_.stop();
    std::set<HidDevice*> devices;
    devices.swap(checkedOut_);
    for (HidDevice* device : devices)
        device->Shutdown();
}

void HidController::Register(HidDevice* device) {
    checkedOut_.insert(device);
}

void HidController::HandBack(HidDevice* device) {
    checkedOut_.erase(device);
    for (Slot& slot : slots_) {
        if (slot.info.path == device->Path())
            slot.checkedOut = false;
    }
}

}  // namespace quorrel
