// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: shows every error that escapes an event handler and goes on.
#pragma once

#include <QApplication>
#include <QString>

class QuorrelApplication : public QApplication {
public:
    QuorrelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

namespace quorrel {

// The standard error display: a message box with the error's message.
void ShowException(const QString& message);

// The message of the exception being handled; empty for one that is not a std::exception.
QString CurrentExceptionMessage();

}  // namespace quorrel
