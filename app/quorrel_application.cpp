// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/quorrel_application.h"

#include <QMessageBox>
#include <exception>

#include "app/qt_text.h"
#include "export/xlsx_writer.h"
#include "publish/interface_text.h"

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

namespace {

// The export's failed save names its file and the reason; the reason is the system's text for
// an error number, which the window words in its language like the sentence around it.
QString SaveFailureWords(const XlsxSaveError& error) {
    const std::string reason =
        error.errorNumber() != 0 ? SystemErrorText(error.errorNumber()) : error.reason();
    return InterfaceText("Export", "无法保存“%1”：%2", "Cannot save \"%1\": %2")
        .arg(FromBytes(error.fileName()), FromBytes(reason));
}

// The words of a failure that carries a save's error inside, else an empty text.
QString NestedFailureWords(const std::exception& error) {
    try {
        std::rethrow_if_nested(error);
    } catch (const XlsxSaveError& save) {
        return SaveFailureWords(save);
    } catch (...) {
    }
    return {};
}

}  // namespace

QString CurrentExceptionMessage() {
    try {
        throw;
    } catch (const XlsxSaveError& error) {
        return SaveFailureWords(error);
    } catch (const std::exception& error) {
        if (QString words = NestedFailureWords(error); !words.isEmpty())
            return words;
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
