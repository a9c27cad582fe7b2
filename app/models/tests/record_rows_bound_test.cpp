// SPDX-License-Identifier: GPL-3.0-or-later
// The record view over a log that keeps only its newest rows: the rows that left are told to
// the views as removals at the front once per frame, the numbers of the rows that stay go on,
// and the sorted and searched order lets the rows go one by one, never rebuilt, holding
// nothing for them afterwards. Qt's model tester checks every signal on the way.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <string>

#include "app/models/record_table_model.h"
#include "app/models/sorted_view_model.h"
#include "app/models/view_row_source.h"
#include "sightings/testing/manual_clock.h"
#include "sightings/testing/quiet_frontend.h"

namespace quorrel {
namespace {

using FixedClock = ManualClock;

// Row i's RSSI walks -40, -41, ... -99 and round again, so that sorting by it mixes old and
// new rows.
int RssiOf(int i) {
    return -40 - i % 60;
}

QStringList Column(const QAbstractItemModel& model, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

}  // namespace

class RecordRowsBoundTest : public QObject {
    Q_OBJECT

    QuietFrontend frontend_;
    FixedClock clock_;

    void Append(SightingsSession& session, int from, int to) {
        for (int i = from; i < to; ++i)
            session.AddRecordRow("AA:BB:CC:DD:EE:" + std::to_string(10 + i % 20), RssiOf(i));
    }

private slots:
    // Frames with fewer rows than the bound, exactly up to it, past it by one, and more new
    // rows in one frame than the bound holds. The designed order numbers from the first row
    // kept; the order sorted by RSSI holds exactly the rows kept.
    void rowsLeaveAtTheFrontAndTheSortedOrderFollows() {
        constexpr int kBound = 10;
        SightingsSession session(frontend_, clock_);
        session.SetRecordCapacity(kBound);
        RecordTableModel designed(session);
        RecordRowSource source(session, designed);
        SortedViewModel sorted(designed, source);
        QAbstractItemModelTester designedTester(
            &designed, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester sortedTester(
            &sorted, QAbstractItemModelTester::FailureReportingMode::QtTest);
        sorted.SetSortOrder(3, Qt::AscendingOrder);
        QSignalSpy resets(&sorted, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy designedResets(&designed, &QAbstractItemModel::modelAboutToBeReset);

        int appended = 0;
        for (int frame : {4, 6, 1, 3, 25, 10, 11}) {
            Append(session, appended, appended + frame);
            appended += frame;
            designed.SyncRows();
            sorted.Flush();
            const int kept = std::min(appended, kBound);
            const int first = appended - kept;  // the first row kept, counted from 0
            QCOMPARE(designed.rowCount(), kept);
            QCOMPARE(designed.FirstId(), uint64_t(first));
            QStringList numbers, rssi;
            for (int i = first; i < appended; ++i) {
                numbers << QString::number(i + 1);
                rssi << QString::number(RssiOf(i));
            }
            QCOMPARE(Column(designed, 0), numbers);
            QCOMPARE(Column(designed, 3), rssi);
            // Sorted: the same rows, quietest first, equals in the designed order.
            QStringList byRssi;
            std::vector<int> order;
            for (int i = first; i < appended; ++i)
                order.push_back(i);
            std::stable_sort(order.begin(), order.end(),
                             [](int a, int b) { return RssiOf(a) < RssiOf(b); });
            for (int i : order)
                byRssi << QString::number(i + 1);
            QCOMPARE(Column(sorted, 0), byRssi);
        }
        QCOMPARE(resets.count(), 0);
        QCOMPARE(designedResets.count(), 0);

        // Searched as well: of the rows with this address (rows 16, 36 and 56), only the one
        // kept matches.
        sorted.SetSearchText(QStringLiteral("EE:25"));
        QCOMPARE(Column(sorted, 0), QStringList{"56"});
    }

    // A long stream through a small bound: what the sorted order keeps beside its tree stays
    // near the bound instead of growing with every row ever shown.
    void theSortedOrderHoldsNothingForRowsGone() {
        constexpr int kBound = 100;
        SightingsSession session(frontend_, clock_);
        session.SetRecordCapacity(kBound);
        RecordTableModel designed(session);
        RecordRowSource source(session, designed);
        SortedViewModel sorted(designed, source);
        sorted.SetSortOrder(1, Qt::AscendingOrder);
        for (int frame = 0; frame < 500; ++frame) {
            Append(session, frame * 40, frame * 40 + 40);
            designed.SyncRows();
            sorted.Flush();
        }
        QCOMPARE(sorted.rowCount(), kBound);
        QCOMPARE(sorted.index(0, 0).data().toString(), QStringLiteral("19901"));
        QVERIFY2(sorted.IdsHeld() < 5000, qPrintable(QString::number(sorted.IdsHeld())));
    }

    // Emptying the log numbers from 1 again.
    void anEmptiedLogStartsAgain() {
        SightingsSession session(frontend_, clock_);
        session.SetRecordCapacity(3);
        RecordTableModel designed(session);
        Append(session, 0, 5);
        designed.SyncRows();
        QCOMPARE(Column(designed, 0), (QStringList{"3", "4", "5"}));
        session.ClearRecordRows();
        Append(session, 0, 2);
        designed.SyncRows();
        QCOMPARE(Column(designed, 0), (QStringList{"1", "2"}));
    }
};

}  // namespace quorrel

QTEST_GUILESS_MAIN(quorrel::RecordRowsBoundTest)
#include "record_rows_bound_test.moc"
