// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/report_hand_over.h"

#include "device/hid_device.h"

namespace quorrel {

ReportHandOver::ReportHandOver(size_t perDeviceCapacity)
    : inbox_(perDeviceCapacity), context_(std::make_unique<QObject>()) {}

ReportHandOver::~ReportHandOver() = default;

bool ReportHandOver::Hand(HidDevice& device, const uint8_t* data, size_t size) {
    switch (inbox_.Push(&device, data, size)) {
        case ReportInbox::PushResult::kQueuedWake:
            ScheduleDrain();
            return true;
        case ReportInbox::PushResult::kQueued:
            return true;
        case ReportInbox::PushResult::kDropped:
            return false;
    }
    return false;
}

void ReportHandOver::ScheduleDrain() {
    QMetaObject::invokeMethod(
        context_.get(), [this] { Drain(); }, Qt::QueuedConnection);
}

void ReportHandOver::Drain() {
    // One report at a time off the queue: a data event may stop a device, which then takes its
    // own waiting reports out, so none is run for a device that is gone.
    for (int i = 0; i < kBatch; ++i) {
        std::optional<ReportInbox::Entry> entry = inbox_.TakeFront();
        if (!entry)
            break;
        entry->device->RunHandler(entry->bytes, entry->arrivalUs);
    }
    NoticeDrops();
    if (inbox_.EndDrain())
        ScheduleDrain();
}

void ReportHandOver::FinishDevice(HidDevice& device, bool run) {
    std::vector<ReportInbox::Entry> waiting = inbox_.TakeAllOf(&device);
    if (!run)
        return;
    for (const ReportInbox::Entry& entry : waiting)
        device.RunHandler(entry.bytes, entry.arrivalUs);
}

void ReportHandOver::SetDropNotice(std::function<void(HidDevice&, uint64_t)> notice) {
    dropNotice_ = std::move(notice);
}

void ReportHandOver::NoticeDrops() {
    for (HidDevice* device : inbox_.TakeFirstDrops()) {
        if (dropNotice_)
            dropNotice_(*device, inbox_.Dropped(device));
    }
}

}  // namespace quorrel
