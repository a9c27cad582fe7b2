// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sighting_alarm.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include "app/companion_program.h"

namespace quorrel {

namespace {

const QColor kFlashColour(0, 128, 0);

}  // namespace

void SightingAlarm::SetFlash(bool on) {
    if (flashing_ == on)
        return;
    flashing_ = on;
    QPalette palette = rssiEdit_.palette();
    palette.setColor(QPalette::Base,
                     on ? kFlashColour : QApplication::palette(&rssiEdit_).color(QPalette::Base));
    rssiEdit_.setPalette(palette);
}

void SightingAlarm::Raise() {
    SetFlash(true);
    // A running timer is left alone: reports during a flash do not extend it.
    if (!timer_.isActive())
        timer_.start();
    if (timer_.interval() != kFlashMs)
        timer_.setInterval(kFlashMs);
    const QString companion = AppDir() + QStringLiteral("KLAXOR.exe");
    if (QFileInfo(companion).isFile()) {
        RunHidden(CompanionProgramPath(), QStringLiteral("2"), kFlashMs);
    }
    QApplication::beep();
}

void SightingAlarm::End() {
    timer_.stop();
    SetFlash(false);
}

}  // namespace quorrel
