// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's layout as a user sizes it: nothing covers anything at its smallest,
// the views fill a large window, and no column cuts its header or its texts short, in
// Chinese and in English, under an English locale (a longer time format than designed).
#include <QCheckBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/search_field.h"
#include "app/tests/window_under_test.h"
#include "app/window_widgets.h"
#include "sightings/testing/manual_clock.h"
#include "sightings/view_texts.h"

namespace {

using FakeClock = quorrel::ManualClock;

constexpr int64_t k2021_04_09_080503_045 = 1617955503045;  // UTC

// `widget`'s place in `form`'s coordinates.
QRect PlaceIn(const QWidget& form, const QWidget* widget) {
    return QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size());
}

// The width a text needs in a cell or header of `view`: its advance and the style's
// margins on both sides.
int NeededWidth(const QTableView* view, const QString& text) {
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(text) + 2 * margin;
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

private:
    FakeClock clock_;

private slots:
    void cleanup() { quorrel::RemoveInterfaceLanguage(*QCoreApplication::instance()); }

    void layout_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << "zh";
        QTest::newRow("English") << "en";
    }

    // At its smallest every control shows: the search field right of the tabs, 显示报文
    // inside the window, the memo above the status bar.
    void layout() {
        QFETCH(QString, language);
        QVERIFY(quorrel::InstallInterfaceLanguage(*QCoreApplication::instance(), language));
        quorrel::SightingTable table;
        quorrel::testing::WindowUnderTest form(table, clock_);
        const quorrel::WindowWidgets w = quorrel::WidgetsOf(form);
        form.show();
        form.resize(640, 400);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY2(form.width() >= 780 && form.height() >= 530,
                 qPrintable(QStringLiteral("%1x%2").arg(form.width()).arg(form.height())));
        const QRect window = form.rect();
        for (QWidget* control : std::initializer_list<QWidget*>{
                 w.DevListBox, w.btnexport, w.btnclear, w.chkstoprev, w.chkshowpkg, w.PageControl1,
                 w.edtSearch, w.Memo1, w.StatusBar1}) {
            QVERIFY2(window.contains(PlaceIn(form, control)), qPrintable(control->objectName()));
        }
        const QTabBar* tabs = w.PageControl1->tabBar();
        const QRect lastTab =
            tabs->tabRect(tabs->count() - 1).translated(tabs->mapTo(&form, QPoint(0, 0)));
        QVERIFY(!PlaceIn(form, w.edtSearch).intersects(lastTab));
        QVERIFY(PlaceIn(form, w.Memo1).bottom() < PlaceIn(form, w.StatusBar1).top());
        // The designed places stay.
        QCOMPARE(w.chkshowpkg->geometry(), QRect(680, 24, 81, 17));
    }

    // A large window: each view's last column takes the room the others leave.
    void theLastColumnFillsTheView() {
        quorrel::SightingTable table;
        quorrel::testing::WindowUnderTest form(table, clock_);
        const quorrel::WindowWidgets w = quorrel::WidgetsOf(form);
        form.show();
        form.resize(1400, 900);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (int page : {0, 1}) {
            w.PageControl1->setCurrentIndex(page);
            QTableView* view = page == 0 ? w.ListView1 : w.ListView2;
            QTRY_COMPARE(view->horizontalHeader()->length(), view->viewport()->width());
            QVERIFY(view->viewport()->width() > 1000);
        }
    }

    // No column is narrower than designed, and none cuts its header (English "Distance")
    // or its widest texts ("-100 [-104~-100]", a record time in the English format).
    void columnsHoldTheirTexts() {
        QFETCH(QString, language);
        QVERIFY(quorrel::InstallInterfaceLanguage(*QCoreApplication::instance(), language));
        quorrel::SightingTable table;
        quorrel::testing::WindowUnderTest form(table, clock_);
        const quorrel::WindowWidgets w = quorrel::WidgetsOf(form);
        for (size_t c = 0; c < quorrel::kStatsColumns.size(); ++c)
            QVERIFY(w.ListView1->columnWidth(int(c)) >= quorrel::kStatsColumns[c].width);
        for (size_t c = 0; c < quorrel::kRecordColumns.size(); ++c)
            QVERIFY(w.ListView2->columnWidth(int(c)) >= quorrel::kRecordColumns[c].width);
        for (QTableView* view : {w.ListView1, w.ListView2}) {
            for (int c = 0; c + 1 < view->model()->columnCount(); ++c) {
                const QString header = view->model()->headerData(c, Qt::Horizontal).toString();
                QVERIFY2(view->columnWidth(c) >= NeededWidth(view, header), qPrintable(header));
            }
        }
        QVERIFY(w.ListView1->columnWidth(2) >=
                NeededWidth(w.ListView1, QStringLiteral("-100 [-104~-100]")));
        quorrel::RecordRow row;
        row.timeMs = k2021_04_09_080503_045 + 15 * 3600 * 1000;
        const QString time =
            QString::fromStdString(quorrel::RecordCellText(row, 1, 1, form.session().regional()));
        QVERIFY(w.ListView2->columnWidth(1) >= NeededWidth(w.ListView2, time));
    }
    void columnsHoldTheirTexts_data() { layout_data(); }

    // Under an English locale a record's time has its milliseconds after the seconds and
    // no zone name.
    void recordTimesUnderAnEnglishLocale() {
        quorrel::SightingTable table;
        quorrel::testing::WindowUnderTest form(table, clock_);
        quorrel::RecordRow row;
        row.timeMs = k2021_04_09_080503_045;
        QCOMPARE(
            QString::fromStdString(quorrel::RecordCellText(row, 1, 1, form.session().regional())),
            QStringLiteral("4/9/21 8:05:03 045 AM"));
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
