// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/quorrel_application.h"

#include <QMessageBox>
#include <exception>

#include "app/qt_text.h"

QuorrelApplication::QuorrelApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Quorrel"));
}

bool QuorrelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The rest of the failed handler is skipped; the event loop goes on.
        quorrel::ShowException(quorrel::CurrentExceptionMessage());
        return false;
    }
}

namespace quorrel {

QString CurrentExceptionMessage() {
    try {
        throw;
    } catch (const std::exception& error) {
        return FromBytes(error.what());
    } catch (...) {
        return {};
    }
}

void ShowException(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message,
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ExceptionBox"));
    box.exec();
}

}  // namespace quorrel
