// SPDX-License-Identifier: GPL-3.0-or-later
// What the window keeps while it runs for days, offscreen, assembled as the program does and
// fed by a simulated scanner: the settings and --forget-after, the record view at its bound
// (sorted, searched and exported as it stands), and every kind of state the window holds for
// an advertiser letting it go once the advertiser is forgotten.
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "app/advertiser_detail_opener.h"
#include "app/advertiser_detail_window.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/models/rooms_table_model.h"
#include "app/models/sorted_view_model.h"
#include "app/rooms_page.h"
#include "app/search_field.h"
#include "app/sensor_page.h"
#include "app/sensor_table_model.h"
#include "app/shown_rows_export_view.h"
#include "app/tests/window_under_test.h"
#include "app/view_sorting.h"
#include "app/window_assembly.h"
#include "app/window_keeping.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "decode/wall_clock.h"
#include "detail_window_reading.h"
#include "export/record_export_view.h"
#include "live_scanner.h"
#include "rooms/room_choice.h"
#include "sightings/testing/manual_clock.h"

namespace {

using Address = std::array<uint8_t, 6>;
const Address kA = {0xAA, 0, 0, 0, 0, 0x0A};
// A Xiaomi thermometer on the ATC1441 firmware, heard throughout.
const Address kThermometer = {0xA4, 0xC1, 0x38, 0x11, 0x22, 0x33};
// A BTHome sensor whose key in the keys file is wrong.
const Address kShelly = {0x54, 0x48, 0xE6, 0x8F, 0x80, 0xA5};

std::vector<uint8_t> Hex(const char* text) {
    const QByteArray bytes = QByteArray::fromHex(QByteArray(text).replace(' ', ""));
    return {bytes.begin(), bytes.end()};
}

const std::vector<uint8_t> kNamedAdvert = Hex("020106 05094b6e6f62 03030f18");
const std::vector<uint8_t> kThermometerAdvert =
    Hex("020106 10161a18 a4c138112233 00d7 32 64 0b8c12");
const std::vector<uint8_t> kEncryptedAdvert = Hex("020106 1216d2fc 41a47266c95f730011223378237214");

QStringList Column(const QAbstractItemModel& model, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

}  // namespace

class WindowKeepingTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir config_;
    std::unique_ptr<quorrel::SightingTable> table_;
    // The wall clock and the steady clock move together, and only when the test moves them.
    quorrel::ManualClock clock_{quorrel::kManualClockStartMs,
                                quorrel::ManualClock::Steady::kFollowsNow};
    std::unique_ptr<MainWindow> form_;
    quorrel::testing::LiveScanner scanner_;

    quorrel::WindowWidgets W() const { return quorrel::WidgetsOf(*form_); }

    // Opens the window as the program does: the command line, the settings, the assembly.
    void Open(const QStringList& arguments) {
        quorrel::WindowCommandLine line =
            quorrel::ParseWindowCommandLine(QStringList{QStringLiteral("quorrel")} + arguments);
        QVERIFY(!line.exitNow);
        QSettings settings(QStringLiteral("Quorrel"), QStringLiteral("quorrel"));
        QStringList problems;
        quorrel::ApplyKeeping(quorrel::ReadKeepingSettings(settings, problems),
                              line.forgetAfterGiven, line.pipeline);
        QCOMPARE(problems, QStringList());
        table_ = std::make_unique<quorrel::SightingTable>();
        form_ = std::make_unique<quorrel::testing::WindowUnderTest>(*table_, clock_,
                                                                    scanner_.MakeController());
        line.pipeline.sensorKeys = quorrel::WindowSensorKeys(*form_);
        quorrel::CaptureOptions captures;
        captures.recordSession = false;
        quorrel::AssembleWindow(*form_, line.pipeline, {false, {}}, captures);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QVERIFY(scanner_.WaitUntilListed(*form_));
    }
    void Hear(const Address& address, const std::vector<uint8_t>& adv, int rssi = -60) {
        QVERIFY(scanner_.Send(*form_, quorrel::BuildScanReport(address, rssi, adv)));
    }
    QString Log() const { return W().Memo1->toPlainText(); }
    void SetSetting(const QString& key, const QVariant& value) {
        QSettings settings(QStringLiteral("Quorrel"), QStringLiteral("quorrel"));
        settings.setValue(key, value);
    }

private slots:
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        // The Shelly's key, which does not verify its adverts.
        QDir(config_.path()).mkpath(QStringLiteral("Quorrel"));
        QFile keys(config_.path() + QStringLiteral("/Quorrel/keys.conf"));
        QVERIFY(keys.open(QIODevice::WriteOnly));
        keys.write("54:48:E6:8F:80:A5 231d39c1d7cc1ab1aee224cd096db933\n");
        keys.close();
        keys.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    void cleanup() {
        form_.reset();
        table_.reset();
        QSettings(QStringLiteral("Quorrel"), QStringLiteral("quorrel"))
            .remove(QStringLiteral("keeping"));
    }

    // The settings and the command line: defaults, each setting, the command line winning,
    // and values the settings cannot take, each said in one line and left at its default.
    void keepingFollowsSettingsAndCommandLine_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<qint64>("forgetAfter");
        QTest::addColumn<qint64>("recordRows");
        QTest::addColumn<QString>("problem");  // a part of the one line said, or empty
        const qint64 rows = qint64(quorrel::kDefaultRecordRows);
        QTest::newRow("defaults") << QByteArray() << QStringList() << 0LL << rows << QString();
        QTest::newRow("settings") << QByteArray("forgetAfterSeconds=3600\nrecordRows=1000\n")
                                  << QStringList() << 3600LL << 1000LL << QString();
        QTest::newRow("the command line wins")
            << QByteArray("forgetAfterSeconds=3600\n")
            << QStringList{QStringLiteral("--forget-after"), QStringLiteral("0")} << 0LL << rows
            << QString();
        QTest::newRow("no number") << QByteArray("recordRows=lots\n") << QStringList() << 0LL
                                   << rows << QStringLiteral("recordRows 的值“lots”无效");
        QTest::newRow("no rows") << QByteArray("recordRows=0\n") << QStringList() << 0LL << rows
                                 << QStringLiteral("应为 1 到 1000000000 的整数");
        QTest::newRow("negative time")
            << QByteArray("forgetAfterSeconds=-5\n") << QStringList() << 0LL << rows
            << QStringLiteral("forgetAfterSeconds 的值“-5”无效");
    }
    void keepingFollowsSettingsAndCommandLine() {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, arguments);
        QFETCH(qint64, forgetAfter);
        QFETCH(qint64, recordRows);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quorrel.conf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[keeping]\n" + settings);
        file.close();
        const QSettings read(path, QSettings::IniFormat);
        quorrel::WindowCommandLine line =
            quorrel::ParseWindowCommandLine(QStringList{QStringLiteral("quorrel")} + arguments);
        QStringList problems;
        quorrel::ApplyKeeping(quorrel::ReadKeepingSettings(read, problems), line.forgetAfterGiven,
                              line.pipeline);
        QCOMPARE(qint64(line.pipeline.forgetAfterSeconds), forgetAfter);
        QCOMPARE(qint64(line.pipeline.recordRows), recordRows);
        QCOMPARE(problems.size(), problem.isEmpty() ? 0 : 1);
        if (!problem.isEmpty())
            QVERIFY2(problems.front().contains(problem), qPrintable(problems.front()));
    }

    // A record view of eight rows: full without a word, then its oldest rows leave as new
    // ones come (more than it holds in one frame too), the numbers go on, the log says so
    // once, and the sorted and searched view and its export hold exactly the rows kept.
    void recordRowsStopAtTheirBound() {
        SetSetting(QStringLiteral("keeping/recordRows"), 8);
        Open({});
        auto report = [](int i) {
            const Address address = {0xAA, 0, 0, 0, 0, uint8_t(i % 3)};
            return quorrel::BuildScanReport(address, -40 - (i * 7) % 50, {});
        };
        const QString full = QStringLiteral("记录视图已达上限 8 行");
        QTableView* view = W().ListView2;
        auto numbers = [](int from, int to) {
            QStringList list;
            for (int i = from; i <= to; ++i)
                list << QString::number(i);
            return list;
        };
        int sent = 0;
        for (; sent < 8; ++sent)
            scanner_.Stream(report(sent));
        QVERIFY(scanner_.Settle(*form_));
        QCOMPARE(Column(*view->model(), 0), numbers(1, 8));
        QCOMPARE(Log().count(full), 0);

        scanner_.Stream(report(sent++));
        QVERIFY(scanner_.Settle(*form_));
        QCOMPARE(Column(*view->model(), 0), numbers(2, 9));
        QCOMPARE(Log().count(full), 1);

        // Sorted by RSSI and searched for one address while twenty rows come in one frame.
        W().recordView->SetSortOrder(3, Qt::AscendingOrder);
        W().edtSearch->setText(QStringLiteral("aa:00:00:00:00:01"));
        W().edtSearch->ApplyNow();
        QAbstractItemModelTester tester(view->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int k = 0; k < 20; ++k)
            scanner_.Stream(report(sent++));
        QVERIFY(scanner_.Settle(*form_));
        std::vector<int> kept;  // the rows kept that match, by RSSI, equals in their order
        for (int i = sent - 8; i < sent; ++i) {
            if (i % 3 == 1)
                kept.push_back(i);
        }
        std::stable_sort(kept.begin(), kept.end(),
                         [](int a, int b) { return -40 - (a * 7) % 50 < -40 - (b * 7) % 50; });
        QStringList expected;
        for (int i : kept)
            expected << QString::number(i + 1);
        QCOMPARE(Column(*view->model(), 0), expected);
        QCOMPARE(Log().count(full), 1);

        const quorrel::RecordExportView designed(form_->session().records(),
                                                 form_->session().regional(), {}, {});
        const quorrel::ShownRowsExportView shown(designed, W().recordView->model());
        QStringList exported;
        for (size_t row = 0; row < shown.RowCount(); ++row)
            exported << QString::fromStdString(shown.RowCaption(row));
        QCOMPARE(exported, expected);

        // In the designed order again, the view numbers the rows kept from the oldest.
        W().edtSearch->setText({});
        W().edtSearch->ApplyNow();
        W().recordView->SetSortOrder(-1, Qt::AscendingOrder);
        QCOMPARE(Column(*view->model(), 0), numbers(sent - 7, sent));
    }

    // Scrolled down a long record view at its bound, the user keeps reading the same rows
    // while the oldest leave above them.
    void rowsReadStayInPlaceWhileTheOldestLeave() {
        SetSetting(QStringLiteral("keeping/recordRows"), 200);
        Open({});
        auto report = [](int i) { return quorrel::BuildScanReport(kA, -40 - i % 50, {}); };
        for (int i = 0; i < 200; ++i)
            scanner_.Stream(report(i));
        QVERIFY(scanner_.Settle(*form_));
        QTableView* view = W().ListView2;
        W().PageControl1->setCurrentWidget(W().TabSheet2);
        QCoreApplication::processEvents();
        view->scrollTo(view->model()->index(100, 0), QAbstractItemView::PositionAtTop);
        auto topNumber = [&] { return view->model()->index(view->rowAt(0), 0).data().toString(); };
        const QString top = topNumber();
        QVERIFY(top.toInt() > 50);
        for (int i = 200; i < 230; ++i)
            scanner_.Stream(report(i));
        QVERIFY(scanner_.Settle(*form_));
        QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("31"));
        QCOMPARE(topNumber(), top);
    }

    // An advertiser unheard for the time given leaves everything the window keeps for it, and
    // starts afresh when it comes back. Each case says what it sets up once the advertiser
    // and the thermometer were heard, what shows once it was forgotten, and once it is back.
    void forgettingLetsGoOfWhatTheWindowKeeps() {
        struct Case {
            const char* what;
            Address address;
            std::vector<uint8_t> advert;
            std::function<void()> setUp;
            std::function<void()> forgotten;
            std::function<void()> back;
        };
        const QString a = QStringLiteral("AA:00:00:00:00:0A");
        const QString thermometer = QStringLiteral("A4:C1:38:11:22:33");
        const QString shelly = QStringLiteral("54:48:E6:8F:80:A5");
        QPointer<quorrel::AdvertiserDetailWindow> detail;
        auto openDetail = [&](const QString& address) {
            quorrel::WindowFeatures& features = *form_;
            detail = features.detailOpener().Open(address);
            detail->Refresh();
            return detail.data();
        };
        auto statsAddresses = [&] { return Column(*W().ListView1->model(), 1); };
        auto selectedAddress = [&] {
            const QModelIndexList rows = W().ListView1->selectionModel()->selectedRows(1);
            return rows.size() == 1 ? rows.front().data().toString() : QString();
        };
        auto sensorAddresses = [&] { return Column(*W().sensorPage->view()->model(), 0); };
        const QString wrongKey = QStringLiteral("的传感器密钥不符");
        const Case cases[] = {
            {"the latest advert kept for a window opened later", kA, kNamedAdvert, nullptr,
             [&] {
                 QCOMPARE(quorrel::testing::AdvertTree(openDetail(a))->topLevelItemCount(), 0);
                 detail->close();
                 QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                 QVERIFY(!detail);
             },
             [&] {
                 QVERIFY(quorrel::testing::AdvertTree(openDetail(a))->topLevelItemCount() > 0);
             }},
            {"the Sensors tab's row and its wrong-key note", kShelly, kEncryptedAdvert,
             [&] {
                 QCOMPARE(sensorAddresses(), (QStringList{shelly, thermometer}));
                 QCOMPARE(Log().count(wrongKey), 1);
             },
             [&] {
                 QCOMPARE(sensorAddresses(), QStringList{thermometer});
                 QCOMPARE(Log().count(wrongKey), 1);
             },
             [&] {
                 QCOMPARE(sensorAddresses(), (QStringList{thermometer, shelly}));
                 QCOMPARE(W().sensorPage->model().rows()[1].readings, uint64_t{1});
                 QCOMPARE(Log().count(wrongKey), 2);
             }},
            {"the sorted and searched statistics view and its selection", kA, kNamedAdvert,
             [&] {
                 W().statsView->SetSortOrder(2, Qt::DescendingOrder);
                 W().edtSearch->setText(QStringLiteral(":"));
                 W().edtSearch->ApplyNow();
                 QCOMPARE(statsAddresses(), (QStringList{a, thermometer}));
                 W().ListView1->selectRow(1);
                 QCOMPARE(selectedAddress(), thermometer);
             },
             [&] {
                 QCOMPARE(statsAddresses(), QStringList{thermometer});
                 QCOMPARE(W().ListView1->model()->index(0, 0).data().toString(),
                          QStringLiteral("1"));
                 QCOMPARE(selectedAddress(), thermometer);
             },
             [&] {
                 QCOMPARE(statsAddresses(), (QStringList{a, thermometer}));
                 QCOMPARE(selectedAddress(), thermometer);
             }},
            {"an open detail window", kA, kNamedAdvert,
             [&] {
                 // The report heard before the window opened, and one since.
                 openDetail(a);
                 Hear(kA, kNamedAdvert, -50);
                 detail->Refresh();
                 QCOMPARE(quorrel::testing::ChartPoints(detail), 2);
             },
             [&] {
                 QVERIFY(detail);
                 detail->Refresh();
                 QCOMPARE(quorrel::testing::ChartPoints(detail), 2);
                 QVERIFY(quorrel::testing::AdvertTree(detail)->topLevelItemCount() > 0);
             },
             [&] {
                 QVERIFY(detail);
                 Hear(kA, kNamedAdvert, -50);
                 detail->Refresh();
                 QCOMPARE(quorrel::testing::ChartPoints(detail), 2);
                 QVERIFY2(quorrel::testing::SummaryLines(detail).contains(
                              QStringLiteral("2 次，本次会话共 2 次")),
                          qPrintable(quorrel::testing::SummaryLines(detail)));
             }},
        };
        for (const Case& c : cases) {
            Open({QStringLiteral("--forget-after"), QStringLiteral("60")});
            Hear(c.address, c.advert);
            Hear(kThermometer, kThermometerAdvert, -70);
            if (c.setUp)
                c.setUp();
            // The thermometer is heard half-way, so that only the other one is due (the
            // window's own timer may find it first).
            clock_.nowMs += 30'000;
            Hear(kThermometer, kThermometerAdvert, -70);
            clock_.nowMs += 31'000;
            Hear(kThermometer, kThermometerAdvert, -70);
            QCOMPARE(form_->session().table().size(), size_t{1});
            c.forgotten();
            clock_.nowMs += 1000;
            Hear(c.address, c.advert);
            QCOMPARE(form_->session().table().size(), size_t{2});
            c.back();
            if (QTest::currentTestFailed()) {
                qWarning("in the case: %s", c.what);
                return;
            }
            cleanup();
        }
    }

    // The Rooms tab drops the rows of advertisers its room tracker forgot.
    void roomsPageLetsForgottenAdvertisersGo() {
        QTabWidget pages;
        quorrel::SightingTable table;
        auto rooms = std::make_shared<quorrel::RoomTracker>();
        const int64_t now = quorrel::NowUs();
        for (const char* gateway : {"kitchen", "hall"}) {
            rooms->Take("AA:00:00:00:00:0A", gateway, -60, now - 600'000'000);
            rooms->Take("AA:00:00:00:00:0B", gateway, -60, now);
        }
        quorrel::RoomsPage page(&pages, rooms, table, nullptr);
        page.Refresh();
        QCOMPARE(page.model().rowCount(), 2);
        QAbstractItemModelTester tester(page.view()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        rooms->Forget(now - 60'000'000, now);
        page.Refresh();
        QCOMPARE(Column(*page.view()->model(), 0), QStringList{"AA:00:00:00:00:0B"});
    }
};

QTEST_MAIN(WindowKeepingTest)
#include "window_keeping_test.moc"
