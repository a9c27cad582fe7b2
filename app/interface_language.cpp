#include "app/interface_language.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace quorrel {

namespace {

std::unique_ptr<QTranslator>& InstalledTranslator() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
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

bool InstallInterfaceLanguage(QCoreApplication& app, const QString& language) {
    RemoveInterfaceLanguage(app);
    if (language == QLatin1String("zh"))
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral(":/i18n/quorrel_") + language))
        return false;
    app.installTranslator(translator.get());
    InstalledTranslator() = std::move(translator);
    return true;
}

void RemoveInterfaceLanguage(QCoreApplication& app) {
    if (InstalledTranslator()) {
        app.removeTranslator(InstalledTranslator().get());
        InstalledTranslator().reset();
    }
}

}  // namespace quorrel
