// SPDX-License-Identifier: GPL-3.0-or-later
// The record view's times as the program shows them under the system's locale, the language
// chosen as main chooses it: under an unset locale (C), where the interface is Chinese, they
// follow the Chinese regional settings, not the C locale's English month names; a set locale
// keeps its own. ctest runs this once under LC_ALL=C and once under LC_ALL=en_US.UTF-8, and
// the window replays a capture of known times.
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include "app/capture_controls.h"
#include "app/interface_language.h"
#include "app/quorrel_application.h"
#include "app/tests/window_under_test.h"
#include "app/window_widgets.h"

class WindowRegionalTest : public QObject {
    Q_OBJECT

private slots:
    void recordTimesFollowTheLocale() {
        const QLocale system = QLocale::system();
        QVERIFY(quorrel::InstallInterfaceLanguage(*QCoreApplication::instance(),
                                                  quorrel::ChooseInterfaceLanguage({}, system)));
        quorrel::SightingTable table;
        quorrel::SystemClock clock;
        quorrel::testing::WindowUnderTest form(table, clock);
        quorrel::CaptureOptions options;
        options.recordSession = false;
        quorrel::CaptureControls controls(form, options);
        QSignalSpy finished(&controls, &quorrel::CaptureControls::replayFinished);
        controls.StartReplay(QStringLiteral(QUORREL_CAPTURES "/sc-justworks.pcap"), 0);
        QVERIFY(finished.wait(20000));
        const QAbstractItemModel* records = quorrel::WidgetsOf(form).ListView2->model();
        QTRY_VERIFY(records->rowCount() > 0);
        // The capture's adverts were sent on 16 December 2020 from 14:21 UTC.
        const QString time = records->index(0, 1).data().toString();
        const QString expected = system.language() == QLocale::C
                                     ? QStringLiteral("^2020/12/16 UTC 14:2\\d:\\d\\d \\d{3}$")
                                     : QStringLiteral("^12/16/20 2:2\\d:\\d\\d \\d{3} PM$");
        QVERIFY2(QRegularExpression(expected).match(time).hasMatch(), qPrintable(time));
    }
};

int main(int argc, char** argv) {
    QuorrelApplication app(argc, argv);
    WindowRegionalTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_regional_test.moc"
