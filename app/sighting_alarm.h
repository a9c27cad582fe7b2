// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm for a report that passes the receive filter: the RSSI field flashes green for a
// second, the companion alarm program runs when it lies beside the executable, and the
// computer beeps.
#pragma once

class QLineEdit;
class QTimer;

namespace quorrel {

class SightingAlarm {
public:
    static constexpr int kFlashMs = 1000;

    // `rssiEdit` flashes; `timer` (the window's flash timer) ends the flash when the window
    // passes its timeout on to End(). Both must outlive this object.
    SightingAlarm(QLineEdit& rssiEdit, QTimer& timer) : rssiEdit_(rssiEdit), timer_(timer) {}

    void Raise();
    // The flash timer's timeout: the flash ends and the timer waits for the next alarm.
    void End();

private:
    void SetFlash(bool on);

    QLineEdit& rssiEdit_;
    QTimer& timer_;
    bool flashing_ = false;
};

}  // namespace quorrel
