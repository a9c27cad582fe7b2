// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/qt/system_regional_settings.h"

#include <QLocale>
#include <QString>

#include "sightings/time_text.h"

namespace quorrel {

RegionalSettings SystemRegionalSettings() {
    return RegionalSettingsOf(QLocale::system());
}

RegionalSettings RegionalSettingsOf(const QLocale& locale) {
    RegionalSettings regional;
    regional.shortDateFormat = locale.dateFormat(QLocale::ShortFormat).toStdString();
    // Qt's long formats name the time zone ("HH:mm:ss t"), which Windows' do not. Chinese
    // regional settings keep their texts as they always read, zone name and all.
    const std::string longTime = locale.timeFormat(QLocale::LongFormat).toStdString();
    regional.longTimeFormat =
        locale.language() == QLocale::Chinese ? longTime : WithoutTimeZone(longTime);
    regional.decimalSeparator = QString(locale.decimalPoint()).toStdString();
    return regional;
}

}  // namespace quorrel
