// SPDX-License-Identifier: GPL-3.0-or-later
// The log: the status bar shows the latest text, the memo keeps the lines.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QPlainTextEdit;
class QStatusBar;

namespace quorrel {

// Lines are collected and handed to the memo once per frame: at the scanner's full rate a
// widget update per line would cost more than decoding the reports.
class LogPanel : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 5000;
    static constexpr int kFlushIntervalMs = 40;

    LogPanel(QPlainTextEdit* memo, QStatusBar* statusBar, QObject* parent = nullptr);

    // The status bar shows `text`; a memo holding more than kMaxLines lines is emptied
    // first; then `text` becomes the memo's last line.
    void LogText(const QString& text);
    // As above, with `statusText` in the status bar: a short form of a line too long for it.
    void LogText(const QString& text, const QString& statusText);
    // Empties the memo (double click, Clear, the device commands); the status bar stays.
    void ClearMemo();
    // Hands the collected lines to the memo now.
    void Flush();

    // Whether lines wait for the next hand-over to the memo.
    bool HasPending() const { return clearFirst_ || !pending_.isEmpty(); }
    // Lines in the memo, counting those not yet handed over.
    int LineCount() const { return lines_; }

private:
    QPlainTextEdit* memo_;
    QStatusBar* statusBar_;
    QStringList pending_;
    bool clearFirst_ = false;  // the memo must be emptied before the pending lines go in
    int lines_ = 0;
    QTimer flushTimer_;
};

}  // namespace quorrel
