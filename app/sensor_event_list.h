// SPDX-License-Identifier: GPL-3.0-or-later
// The detail window's list of a sensor's latest events (button presses, turns of a dimmer,
// counters that moved), newest first: the time, the value it came in, the kind of event and the
// count. It shows only once the advertiser has had an event, so that other advertisers' windows
// look as they always did.
#pragma once

#include <QTreeWidget>
#include <cstdint>

#include "app/advertiser_tracker.h"

namespace quorrel {

class SensorEventList : public QTreeWidget {
    Q_OBJECT
public:
    explicit SensorEventList(QWidget* parent = nullptr);

    // Shows the history's events when new ones came since the last call, or it started afresh.
    void Show(const AdvertiserHistory& history);

    // The translated name of an event type ("press", "double_press", "entry", ...).
    static QString TypeName(const char* type);

private:
    uint64_t generationShown_ = UINT64_MAX;
    uint64_t eventsShown_ = 0;
};

}  // namespace quorrel
