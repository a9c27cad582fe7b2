#include "sightings/qt/system_regional_settings.h"

#include <QLocale>
#include <QString>

#include "sightings/time_text.h"

namespace quorrel {

RegionalSettings SystemRegionalSettings() {
    const QLocale locale = QLocale::system();
    RegionalSettings regional;
    regional.shortDateFormat = locale.dateFormat(QLocale::ShortFormat).toStdString();
    // Qt's long formats name the time zone ("HH:mm:ss t"), which Windows' do not.
    regional.longTimeFormat = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat).toStdString());
    regional.decimalSeparator = QString(locale.decimalPoint()).toStdString();
    return regional;
}

}  // namespace quorrel
