// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/interface_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "publish/interface_text.h"
#include "sightings/qt/system_regional_settings.h"

namespace quorrel {

namespace {

std::unique_ptr<QTranslator>& InstalledTranslator() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// Qt's own texts (the file dialogs' "Look in", "Save", "Cancel", the message boxes'
// buttons) are English in Qt; in Chinese they come from Qt's translations.
std::unique_ptr<QTranslator>& QtTranslator() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// The language installed last; empty when none is (tests that never choose one).
QString& InstalledLanguage() {
    static QString language;
    return language;
}

void InstallQtChinese(QCoreApplication& app) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;  // Qt's dialogs stay English; the window's own texts are Chinese anyway
    app.installTranslator(translator.get());
    QtTranslator() = std::move(translator);
}

}  // namespace

QString ChooseInterfaceLanguage(const QString& chosen, const QLocale& system) {
    if (chosen == QLatin1String("zh") || chosen == QLatin1String("en"))
        return chosen;
    // The first UI language the user prefers (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG).
    const QStringList preferred = system.uiLanguages();
    const QLocale first = preferred.isEmpty() ? system : QLocale(preferred.first());
    if (first.language() == QLocale::C || first.language() == QLocale::Chinese)
        return QStringLiteral("zh");
    return QStringLiteral("en");
}

RegionalSettings WindowRegionalSettings() {
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C && InstalledLanguage() == QLatin1String("zh"))
        return RegionalSettingsOf(QLocale(QLocale::Chinese, QLocale::China));
    return RegionalSettingsOf(system);
}

bool InstallInterfaceLanguage(QCoreApplication& app, const QString& language) {
    RemoveInterfaceLanguage(app);
    // The texts the window shares with the command line follow the window's language.
    TranslateInterfaceTexts(true);
    InstalledLanguage() = language;
    if (language == QLatin1String("zh")) {
        InstallQtChinese(app);
        return true;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral(":/i18n/quorrel_") + language))
        return false;
    app.installTranslator(translator.get());
    InstalledTranslator() = std::move(translator);
    return true;
}

void RemoveInterfaceLanguage(QCoreApplication& app) {
    TranslateInterfaceTexts(false);
    InstalledLanguage().clear();
    for (std::unique_ptr<QTranslator>* translator : {&InstalledTranslator(), &QtTranslator()}) {
        if (*translator) {
            app.removeTranslator(translator->get());
            translator->reset();
        }
    }
}

}  // namespace quorrel
