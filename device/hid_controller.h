// SPDX-License-Identifier: GPL-3.0-or-later
// The HID controller: watches the set of HID devices, enumerates them and checks them out.
// It lives on the GUI thread; all its events arrive there.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "device/hid_backend.h"
#include "device/hid_device.h"
#include "device/report_hand_over.h"

namespace quorrel {

// Called once per plugged-in HID device during Enumerate; false stops the walk.
using HidEnumerateEvent = std::function<bool(HidDevice& HidDev, int Idx)>;

class HidController : public QObject {
    Q_OBJECT
public:
    // Enumerates nothing now: the first OnDeviceChange comes once the event loop runs.
    explicit HidController(std::unique_ptr<HidBackend> backend, QObject* parent = nullptr);
    // Closes every device still checked out; they stay valid objects that deliver nothing.
    ~HidController() override;

    // The data event every checked-out device starts with.
    HidDataEvent OnDeviceData;

    // Calls `onEnumerate` once per plugged-in HID device, in the order of the last rescan;
    // returns how many it called it for.
    int Enumerate(const HidEnumerateEvent& onEnumerate);
    // Reserves the device at `Idx` and yields it; false and no device when `Idx` is out of
    // range or the device is already checked out.
    bool CheckOutByIndex(std::unique_ptr<HidDevice>& HidDev, int Idx);

    HidBackend& backend() { return *backend_; }
    // The queue between the devices' readers and the GUI thread, shared by every device this
    // controller checks out, so their reports are handled in the order they were read.
    ReportHandOver& handOver() { return handOver_; }

signals:
    // Once when the event loop first runs, then whenever a rescan finds a HID device added
    // or removed.
    void OnDeviceChange();
    // Once per checked-out device, the first time the GUI thread fell so far behind that one
    // of its reports had to be dropped; `dropped` counts them so far.
    void OnReportsDropped(HidDevice* HidDev, quint64 dropped);

private:
    friend class HidDevice;

    struct Slot {
        HidDeviceInfo info;
        bool checkedOut = false;
    };

    void Rescan(bool always);
    void OnLoopEnded();
    void Register(HidDevice* device);
    void HandBack(HidDevice* device);

    std::unique_ptr<HidBackend> backend_;
    ReportHandOver handOver_;
    std::vector<Slot> slots_;
    std::set<HidDevice*> checkedOut_;
    QTimer coalesce_;
    bool loopEnded_ = false;
};

}  // namespace quorrel
