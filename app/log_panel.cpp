// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/log_panel.h"

#include <QPlainTextEdit>
#include <QStatusBar>

namespace quorrel {

LogPanel::LogPanel(QPlainTextEdit* memo, QStatusBar* statusBar, QObject* parent)
    : QObject(parent), memo_(memo), statusBar_(statusBar) {
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushIntervalMs);
    connect(&flushTimer_, &QTimer::timeout, this, &LogPanel::Flush);
}

void LogPanel::LogText(const QString& text) {
    LogText(text, text);
}

void LogPanel::LogText(const QString& text, const QString& statusText) {
    statusBar_->showMessage(statusText);
    if (lines_ > kMaxLines) {
        pending_.clear();
        clearFirst_ = true;
        lines_ = 0;
    }
    pending_.append(text);
    // The memo makes a line of every line feed inside a text, as it would when typed.
    lines_ += 1 + static_cast<int>(text.count(QLatin1Char('\n')));
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void LogPanel::ClearMemo() {
    pending_.clear();
    clearFirst_ = false;
    lines_ = 0;
    memo_->clear();
}

void LogPanel::Flush() {
    flushTimer_.stop();
    if (clearFirst_)
        memo_->clear();
    clearFirst_ = false;
    if (pending_.isEmpty())
        return;
    memo_->appendPlainText(pending_.join(QLatin1Char('\n')));
    pending_.clear();
}

}  // namespace quorrel
