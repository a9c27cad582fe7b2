// SPDX-License-Identifier: GPL-3.0-or-later
// The regional settings of the user's system locale, for the programs that show texts.
#pragma once

#include "sightings/regional_settings.h"

class QLocale;

namespace quorrel {

// The short date format, the long time format and the decimal separator of the system
// locale (LC_ALL, LC_TIME, LC_NUMERIC and LANG on Linux), read afresh on every call. The
// long time format is taken without its time zone.
RegionalSettings SystemRegionalSettings();

// The same settings of `locale`.
RegionalSettings RegionalSettingsOf(const QLocale& locale);

}  // namespace quorrel
