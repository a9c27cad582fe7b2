// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_history.h"

#include <QMetaObject>
#include <QSettings>

#include "app/main_window.h"
#include "publish/interface_text.h"
#include "store/default_path.h"

namespace quorrel {

WindowHistory ReadHistorySetting(const QSettings& settings) {
    WindowHistory history;
    history.on = settings.value(QStringLiteral("history/enabled"), true).toBool();
    history.path = settings.value(QStringLiteral("history/path")).toString();
    return history;
}

std::optional<HistoryOptions> WindowHistoryOptions(MainWindow& form, const WindowHistory& history) {
    if (!history.on)
        return std::nullopt;
    HistoryOptions options;
    options.path =
        history.path.isEmpty() ? DefaultHistoryPath() : history.path.toLocal8Bit().toStdString();
    options.program = "quorrel";
    if (options.path.empty()) {
        form.LogText(InterfaceText("History", "历史记录已关闭：XDG_DATA_HOME 和 HOME 都未设置。",
                                   "History is off: neither XDG_DATA_HOME nor HOME is set."));
        return std::nullopt;
    }
    // The message comes from the store's thread; the log is the GUI thread's. A queued call
    // with the window as its context is dropped if the window goes first.
    options.onError = [&form](const std::string& message) {
        QString text = QString::fromStdString(message);
        QMetaObject::invokeMethod(
            &form, [&form, text] { form.LogText(text); }, Qt::QueuedConnection);
    };
    return options;
}

}  // namespace quorrel
