#include "sightings/qt/system_regional_settings.h"

#include <QLocale>
#include <QString>

namespace quorrel {

RegionalSettings SystemRegionalSettings() {
    const QLocale locale = QLocale::system();
    RegionalSettings regional;
    regional.shortDateFormat = locale.dateFormat(QLocale::ShortFormat).toStdString();
    regional.longTimeFormat = locale.timeFormat(QLocale::LongFormat).toStdString();
    regional.decimalSeparator = QString(locale.decimalPoint()).toStdString();
    return regional;
}

}  // namespace quorrel
