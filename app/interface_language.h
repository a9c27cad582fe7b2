// SPDX-License-Identifier: GPL-3.0-or-later
// The interface language: the designed Chinese texts are the source, English is a
// translation. Texts that are data (the log, the views' contents, exported cells) are never
// translated.
#pragma once

#include <QLocale>
#include <QString>

#include "sightings/regional_settings.h"

class QCoreApplication;

namespace quorrel {

// "zh" or "en": `chosen` ("zh", "en") when set; otherwise Chinese when the system's UI
// language is Chinese or unset (the C/POSIX locale), English for any other language.
QString ChooseInterfaceLanguage(const QString& chosen, const QLocale& system);

// Installs the translation of `language` into `app`: English translates the window's texts;
// Chinese needs none of them but takes Qt's own Chinese texts (Debian's
// qt6-translations-l10n) for its dialogs when they are installed. Returns false when the
// English translation could not be loaded (the interface then stays Chinese).
bool InstallInterfaceLanguage(QCoreApplication& app, const QString& language);

// The regional settings of the window's times and distances: the system's, except where the
// interface is Chinese under an unset locale (C/POSIX), whose settings name months in English:
// there they are the Chinese ones (zh_CN). Read afresh on every call.
RegionalSettings WindowRegionalSettings();

// The translators installed last, removed again (for tests that switch languages).
void RemoveInterfaceLanguage(QCoreApplication& app);

}  // namespace quorrel
