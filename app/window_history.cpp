// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_history.h"

#include <QMetaObject>
#include <QSettings>

#include "app/main_window.h"
#include "publish/interface_text.h"
#include "store/default_path.h"
#include "store/history_recorder.h"

namespace quorrel {

namespace {

// HistoryErrorMessage's line in the window's language; the path and SQLite's own text are
// data.
QString HistoryFailureWords(const HistoryFailure& failure) {
    QString what;
    switch (failure.kind) {
        case HistoryFailureKind::kLocked:
            what = InterfaceText("History", "被另一个程序锁定", "is locked by another program");
            break;
        case HistoryFailureKind::kDamaged:
            what = InterfaceText("History", "已损坏或不是历史数据库；文件保持原样",
                                 "is damaged or is not a history database; the file is left as "
                                 "it is");
            break;
        case HistoryFailureKind::kFull:
            what = InterfaceText("History", "无法增长：磁盘已满", "cannot grow: the disk is full");
            break;
        case HistoryFailureKind::kFailing:
            what = InterfaceText("History", "无法写入或读取：磁盘已满或出现故障",
                                 "could not be written or read: the disk is full or failing");
            break;
        case HistoryFailureKind::kCannotOpen:
            what = InterfaceText("History", "无法以写入方式打开", "cannot be opened for writing");
            break;
        case HistoryFailureKind::kUnusable:
            what = InterfaceText("History", "无法使用", "cannot be used");
            break;
    }
    return InterfaceText("History", "历史记录已关闭：数据库 %1 %2（%3）。之前保存的内容保留。",
                         "History is off: the database %1 %2 (%3). What was stored before is "
                         "kept.")
        .arg(QString::fromStdString(failure.path), what, QString::fromStdString(failure.detail));
}

}  // namespace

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
    options.onFailure = [&form](const HistoryFailure& failure) {
        QString text = HistoryFailureWords(failure);
        QMetaObject::invokeMethod(
            &form, [&form, text] { form.LogText(text); }, Qt::QueuedConnection);
    };
    return options;
}

}  // namespace quorrel
