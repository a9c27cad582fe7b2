// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the fleet's console against a broker of the test's own, fed by gateways that
// publish their raw reports: the Rooms tab shows an advertiser both gateways hear with its
// room and each gateway's RSSI, its detail window lists and charts both gateways, and the
// gateways join the device list after the scanner, one marked offline by its will message,
// and take no scanner command; the Rooms tab and the detail window show one room; a phone
// known by its identity resolving key keeps one row of the Rooms tab through its addresses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "app/advertiser_detail_window.h"
#include "app/gateway_hearings_view.h"
#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/models/rooms_table_model.h"
#include "app/quorrel_application.h"
#include "app/rooms_page.h"
#include "app/search_field.h"
#include "app/sensor_page.h"
#include "app/tests/live_scanner.h"
#include "app/tests/window_under_test.h"
#include "app/window_alerts.h"
#include "app/window_assembly.h"
#include "app/window_fleet.h"
#include "app/window_widgets.h"
#include "decode/scan_report_builder.h"
#include "known/identity_resolving_key.h"
#include "pipeline/testing/fleet_rig.h"

namespace quorrel::testing {
namespace {

const std::array<uint8_t, 6> kKettle = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10};
const char* const kKettleAddress = "6B:CD:FE:4D:AB:10";
// Flags and the complete local name "Kettle".
const std::vector<uint8_t> kKettleAdvert = {0x02, 0x01, 0x06, 0x07, 0x09, 'K',
                                            'e',  't',  't',  'l',  'e'};

// A resolvable private address made with the Bluetooth Core standard's sample identity
// resolving key from `prand`, as a phone makes one.
std::string PrivateAddress(uint32_t prand) {
    prand = (prand & 0x3FFFFF) | 0x400000;
    const uint32_t hash =
        AddressHasher(*ParseIdentityResolvingKey("ec0234a357c8ad05341010a60a397d9b")).Hash(prand);
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", (prand >> 16) & 0xFF,
                  (prand >> 8) & 0xFF, prand & 0xFF, (hash >> 16) & 0xFF, (hash >> 8) & 0xFF,
                  hash & 0xFF);
    return text;
}

// A console window on the broker at `port`, connected and subscribed.
WindowFleet* MakeConsole(MainWindow& form, int port) {
    FleetArguments arguments;
    arguments.enabled = true;
    arguments.options = LocalFleetOptions(port);
    auto* fleet = new WindowFleet(form, arguments);
    auto* label = WidgetsOf(form).StatusBar1->findChild<QLabel*>("fleetStatus");
    EXPECT_TRUE(SpinUntil([&] { return !label->text().contains("connecting"); }))
        << label->text().toStdString();
    SpinUntil([] { return false; }, 200);  // the subscriptions follow the connection
    return fleet;
}

// A gateway that hears the kettle at `rssi` ten times a second, on a real timer.
class ScriptedGateway {
public:
    ScriptedGateway(int port, const std::string& name, int rssi)
        : gateway_(port, name), report_(BuildScanReport(kKettle, rssi, kKettleAdvert)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            gateway_.pipeline.feed().Push({&gateway_.pipeline.InputSource(),
                                           gateway_.pipeline.ArrivalNowUs(), 0, report_.data(),
                                           report_.size()});
        });
        timer_.start(100);
    }

private:
    SimGateway gateway_;
    std::vector<uint8_t> report_;
    QTimer timer_;
};

// A gateway process with the will a publisher sets, for a test to kill without a goodbye.
class DoomedGateway {
public:
    DoomedGateway(int port, const std::string& name) {
        const std::string topic = "fleet/" + name + "/LWT";
        int input[2];
        EXPECT_EQ(pipe(input), 0);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(input[0], 0);
            close(input[1]);
            const std::string portText = std::to_string(port);
            execlp("mosquitto_pub", "mosquitto_pub", "-h", "127.0.0.1", "-p", portText.c_str(),
                   "-q", "1", "-r", "-t", topic.c_str(), "--will-topic", topic.c_str(),
                   "--will-payload", "offline", "--will-retain", "--will-qos", "1", "-k", "5", "-l",
                   nullptr);
            _exit(127);
        }
        close(input[0]);
        input_ = input[1];
        EXPECT_EQ(write(input_, "online\n", 7), 7);
    }
    ~DoomedGateway() { Kill(); }
    void Kill() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(input_);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
};

AdvertiserDetailWindow* OpenDetailWindow(const QString& address) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<AdvertiserDetailWindow*>(widget);
        if (window && window->windowTitle() == address)
            return window;
    }
    return nullptr;
}

QStringList Entries(const QListWidget* list) {
    QStringList entries;
    for (int row = 0; row < list->count(); ++row)
        entries << list->item(row)->text();
    return entries;
}

// In both languages the Rooms tab comes after every other page, the designed tabs keep their
// width, and the search field at the strip's end leaves the new tab room.
TEST(ConsoleWindow, RoomsTabIsLastAndClearOfTheSearchField) {
    const struct {
        const char* language;
        const char* caption;
    } cases[] = {{"zh", "房间"}, {"en", "Rooms"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.language);
        ASSERT_TRUE(InstallInterfaceLanguage(*QCoreApplication::instance(), test.language));
        SightingTable table;
        SystemClock clock;
        quorrel::testing::WindowUnderTest form(table, clock);
        FleetArguments arguments;
        arguments.enabled = true;
        arguments.options = LocalFleetOptions(FreeLocalPort());
        auto* fleet = new WindowFleet(form, arguments);
        form.show();
        SpinUntil([] { return false; }, 50);
        const WindowWidgets w = WidgetsOf(form);
        QTabWidget* pages = w.PageControl1;
        ASSERT_EQ(pages->count(), 5);
        EXPECT_EQ(pages->indexOf(w.sensorPage->page()), 3);
        ASSERT_EQ(w.roomsPage, fleet->roomsPage());
        EXPECT_EQ(pages->indexOf(w.roomsPage->page()), 4);
        EXPECT_EQ(pages->tabText(4), QString::fromUtf8(test.caption));
        for (int tab = 0; tab < 3; ++tab)
            EXPECT_EQ(pages->tabBar()->tabRect(tab).width(), 150);
        const QRect rooms = pages->tabBar()->tabRect(4);
        EXPECT_LT(pages->tabBar()->mapTo(&form, rooms.topRight()).x(),
                  w.edtSearch->geometry().left());
        RemoveInterfaceLanguage(*QCoreApplication::instance());
    }
}

TEST(ConsoleWindow, RoomsTabAndDetailWindowShowEachGatewaysRssi) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    SightingTable table;
    SystemClock clock;
    quorrel::testing::WindowUnderTest form(table, clock);
    form.show();
    WindowFleet* fleet = MakeConsole(form, broker.port());
    ASSERT_NE(fleet->roomsPage(), nullptr);

    const WindowWidgets w = WidgetsOf(form);
    QTabWidget* pages = w.PageControl1;
    // The kitchen is heard first, so that its room does not wait out the hall's dwell.
    ScriptedGateway kitchen(broker.port(), "kitchen", -50);
    const RoomTracker& rooms = fleet->roomsPage()->rooms();
    ASSERT_TRUE(SpinUntil([&] { return rooms.hearings().Find(kKettleAddress) != nullptr; }));
    ScriptedGateway hall(broker.port(), "hall", -75);
    const RoomsTableModel& model = fleet->roomsPage()->model();
    ASSERT_TRUE(SpinUntil([&] {
        return model.rowCount() == 1 && model.CellText(0, RoomsTableModel::kRoom) == "kitchen" &&
               model.columnCount() == 5 && !model.CellText(0, 3).isEmpty() &&
               !model.CellText(0, 4).isEmpty();
    })) << model.rowCount()
        << " rows, " << model.columnCount() << " columns, room "
        << model.CellText(0, RoomsTableModel::kRoom).toStdString();
    EXPECT_EQ(model.CellText(0, RoomsTableModel::kAddress), kKettleAddress);
    EXPECT_EQ(model.CellText(0, RoomsTableModel::kName), "Kettle");
    // The gateways' columns by name.
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "hall");
    EXPECT_EQ(model.CellText(0, 3), "-75");
    EXPECT_EQ(model.CellText(0, 4), "-50");

    // Enter on the row opens the advertiser's window, with the gateways beside its chart.
    pages->setCurrentIndex(4);
    QTableView* view = fleet->roomsPage()->view();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    AdvertiserDetailWindow* detail = OpenDetailWindow(kKettleAddress);
    ASSERT_NE(detail, nullptr);
    GatewayHearingsView* gateways = detail->findChild<GatewayHearingsView*>();
    ASSERT_NE(gateways, nullptr);
    ASSERT_TRUE(SpinUntil([&] {
        return gateways->list()->topLevelItemCount() == 2 &&
               gateways->SeriesPointCount("kitchen") > 0 && gateways->SeriesPointCount("hall") > 0;
    }));
    EXPECT_TRUE(gateways->RoomText().startsWith(QStringLiteral("房间：kitchen，自 ")))
        << gateways->RoomText().toStdString();
    std::map<QString, QStringList> lines;
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem* item = gateways->list()->topLevelItem(i);
        lines[item->text(GatewayHearingsView::kGateway)] = {
            item->text(GatewayHearingsView::kLatest), item->text(GatewayHearingsView::kMean),
            item->text(GatewayHearingsView::kState)};
    }
    EXPECT_EQ(lines["kitchen"], (QStringList{"-50", "-50.0", "在线"}));
    EXPECT_EQ(lines["hall"], (QStringList{"-75", "-75.0", "在线"}));
    EXPECT_EQ(gateways->chart()->legend->itemCount(), 2);

    // Closing the window ends its series.
    const AdvertiserHearings* hearings = rooms.hearings().Find(kKettleAddress);
    ASSERT_NE(hearings, nullptr);
    EXPECT_EQ(hearings->watchers, 1);
    detail->close();
    ASSERT_TRUE(SpinUntil([&] { return OpenDetailWindow(kKettleAddress) == nullptr; }));
    EXPECT_EQ(hearings->watchers, 0);
    EXPECT_EQ(hearings->gateways[0].chart, nullptr);
}

// The console identifies the gateways' reports with its own devices file, as the window
// loads it: a phone known by its identity resolving key is one row of the Rooms tab, by its
// name, through its address changes, in the room it entered first and since then.
TEST(ConsoleWindow, APhoneIsOneRoomsRowThroughItsAddressChanges) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QDir(config.path()).mkpath(QStringLiteral("Quorrel"));
    QFile file(config.path() + QStringLiteral("/Quorrel/devices.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[phone]\nirk = ec0234a357c8ad05341010a60a397d9b\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    SightingTable table;
    SystemClock clock;
    quorrel::testing::WindowUnderTest form(table, clock);
    PipelineOptions options;
    options.knownDevices = WindowKnownDevices(form);
    options.alerts = true;
    options.fleet.enabled = true;
    options.fleet.options = LocalFleetOptions(broker.port());
    AssembleWindow(form, options, {false, {}}, {false, {}});
    form.show();
    if (previous.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);
    ASSERT_NE(options.knownDevices, nullptr);
    RoomsPage* page = WidgetsOf(form).roomsPage;
    ASSERT_NE(page, nullptr);
    const RoomTracker& rooms = page->rooms();
    const RoomsTableModel& model = page->model();
    ASSERT_TRUE(SpinUntil([&] {
        auto* label = WidgetsOf(form).StatusBar1->findChild<QLabel*>("fleetStatus");
        return !label->text().contains(QStringLiteral("连接中"));
    }));
    SpinUntil([] { return false; }, 200);  // the subscriptions follow the connection

    // Each gateway hears the phone at its address of the moment, as BTtoMQTT says it.
    auto hear = [&](const std::string& address) {
        for (const auto& [gateway, rssi] : {std::pair{"kitchen", -50}, std::pair{"hall", -80}})
            ASSERT_TRUE(PublishByCommand(
                broker.port(),
                std::string("fleet/") + gateway + "/BTtoMQTT/" +
                    QString::fromStdString(address).remove(':').toStdString(),
                R"({"id":")" + address + R"(","rssi":)" + std::to_string(rssi) + "}"));
    };
    const std::string first = PrivateAddress(0x123456), second = PrivateAddress(0x2ABCDE);
    hear(first);
    ASSERT_TRUE(SpinUntil([&] {
        return model.rowCount() == 1 && model.CellText(0, RoomsTableModel::kRoom) == "kitchen";
    })) << model.rowCount();
    EXPECT_EQ(model.CellText(0, RoomsTableModel::kAddress).toStdString(), first);
    EXPECT_EQ(model.CellText(0, RoomsTableModel::kName), "phone");
    const int64_t since = rooms.PresenceOf("phone")->sinceUs;
    // The row stays selected through the change: it is the phone's, whatever its address.
    page->view()->selectRow(0);

    hear(second);
    ASSERT_TRUE(SpinUntil([&] {
        return model.rowCount() == 1 &&
               model.CellText(0, RoomsTableModel::kAddress).toStdString() == second;
    })) << model.rowCount();
    EXPECT_EQ(model.CellText(0, RoomsTableModel::kName), "phone");
    EXPECT_EQ(model.CellText(0, RoomsTableModel::kRoom), "kitchen");
    EXPECT_EQ(rooms.PresenceOf("phone")->sinceUs, since);
    EXPECT_EQ(rooms.hearings().size(), 1u);
    EXPECT_TRUE(page->view()->selectionModel()->isRowSelected(0, {}));
}

// The room of an advertiser in the Rooms tab and in its detail window are one: at every
// moment while a gateway goes offline both show the same room, and the window says since when
// as the room choice has it. A window opened while 停止接收 is ticked still charts what each
// gateway heard last.
TEST(ConsoleWindow, RoomsTabAndDetailWindowShowOneRoom) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    SightingTable table;
    SystemClock clock;
    quorrel::testing::WindowUnderTest form(table, clock);
    form.show();
    WindowFleet* fleet = MakeConsole(form, broker.port());
    ASSERT_NE(fleet->roomsPage(), nullptr);
    auto kitchen = std::make_unique<ScriptedGateway>(broker.port(), "kitchen", -50);
    const RoomTracker& rooms = fleet->roomsPage()->rooms();
    ASSERT_TRUE(SpinUntil([&] { return rooms.hearings().Find(kKettleAddress) != nullptr; }));
    ScriptedGateway hall(broker.port(), "hall", -75);
    const RoomsTableModel& model = fleet->roomsPage()->model();
    ASSERT_TRUE(SpinUntil([&] {
        return model.rowCount() == 1 && model.columnCount() == 5 &&
               model.CellText(0, RoomsTableModel::kRoom) == "kitchen";
    }));

    const WindowWidgets w = WidgetsOf(form);
    w.chkstoprev->setChecked(true);
    w.PageControl1->setCurrentIndex(4);
    QTableView* view = fleet->roomsPage()->view();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    AdvertiserDetailWindow* detail = OpenDetailWindow(kKettleAddress);
    ASSERT_NE(detail, nullptr);
    GatewayHearingsView* gateways = detail->findChild<GatewayHearingsView*>();
    ASSERT_NE(gateways, nullptr);
    EXPECT_GT(gateways->SeriesPointCount("kitchen"), 0);
    EXPECT_GT(gateways->SeriesPointCount("hall"), 0);
    w.chkstoprev->setChecked(false);
    ASSERT_TRUE(SpinUntil([&] {
        return gateways->RoomText().startsWith(QStringLiteral("房间：kitchen，"));
    })) << gateways->RoomText().toStdString();

    // The kitchen's gateway stops and its will marks it offline: the kettle moves to the hall.
    kitchen.reset();
    ASSERT_TRUE(PublishByCommand(broker.port(), "fleet/kitchen/LWT", "offline", true));
    QString disagreement;
    ASSERT_TRUE(SpinUntil(
        [&] {
            const QString tab = model.CellText(0, RoomsTableModel::kRoom);
            const QString shown = gateways->RoomText();
            if (disagreement.isEmpty() && !shown.startsWith(QStringLiteral("房间：%1，").arg(tab)))
                disagreement = tab + " / " + shown;
            return tab == "hall" && shown.startsWith(QStringLiteral("房间：hall，"));
        },
        15000))
        << model.CellText(0, RoomsTableModel::kRoom).toStdString() << " / "
        << gateways->RoomText().toStdString();
    EXPECT_TRUE(disagreement.isEmpty()) << disagreement.toStdString();
    const std::optional<Presence> presence = rooms.PresenceOf(kKettleAddress);
    ASSERT_TRUE(presence);
    EXPECT_EQ(gateways->RoomText(),
              QStringLiteral("房间：hall，自 %1 起")
                  .arg(QDateTime::fromMSecsSinceEpoch(presence->sinceUs / 1000)
                           .toString(QStringLiteral("HH:mm:ss"))));
}

TEST(ConsoleWindow, GatewaysFollowTheScannerInTheDeviceListAndTakeNoCommand) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    SightingTable table;
    SystemClock clock;
    LiveScanner scanner;
    quorrel::testing::WindowUnderTest form(table, clock, scanner.MakeController());
    MakeConsole(form, broker.port());
    QListWidget* list = WidgetsOf(form).DevListBox;
    ASSERT_TRUE(scanner.WaitUntilListed(form));

    ScriptedGateway kitchen(broker.port(), "kitchen", -50);
    DoomedGateway doomed(broker.port(), "doomed");
    const QString scannerEntry = "Device VID=0AB6 PID=0165";
    ASSERT_TRUE(SpinUntil([&] {
        return Entries(list) == QStringList{scannerEntry, "网关 doomed", "网关 kitchen"};
    })) << Entries(list).join(", ").toStdString();
    doomed.Kill();
    ASSERT_TRUE(SpinUntil(
        [&] {
            return Entries(list) == QStringList{scannerEntry, "网关 doomed (离线)", "网关 kitchen"};
        },
        15000))
        << Entries(list).join(", ").toStdString();
    // The scanner keeps its entry, first, with its device.
    ASSERT_NE(form.pipeline().scanners(), nullptr);
    EXPECT_NE(form.pipeline().scanners()->DeviceOf(0), nullptr);
    EXPECT_EQ(list->currentRow(), 0);

    // A click on a gateway logs its state; the scanner's commands send it nothing and say so.
    QPlainTextEdit* memo = WidgetsOf(form).Memo1;
    auto logged = [&](const QString& line) {
        return SpinUntil([&] { return memo->toPlainText().split('\n').contains(line); }, 3000);
    };
    const QRect doomedEntry = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, doomedEntry.center());
    ASSERT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(logged("网关 doomed：离线")) << memo->toPlainText().toStdString();
    for (QAction* command : {WidgetsOf(form).N1, WidgetsOf(form).N01}) {
        command->trigger();
        EXPECT_TRUE(logged("网关 doomed 不接受扫描器的命令（读取、清0），什么也没有发送"))
            << memo->toPlainText().toStdString();
    }
    EXPECT_TRUE(scanner.sim().Stats(scanner.path()).writes.empty());

    // The gateway coming back changes its entry; it stays selected.
    ASSERT_TRUE(RunCommand("mosquitto_pub -h 127.0.0.1 -p " + std::to_string(broker.port()) +
                           " -q 1 -r -t fleet/doomed/LWT -m online"));
    ASSERT_TRUE(SpinUntil([&] {
        return Entries(list) == QStringList{scannerEntry, "网关 doomed", "网关 kitchen"};
    })) << Entries(list).join(", ").toStdString();
    EXPECT_EQ(list->currentRow(), 1);
}

// The fleet's label and the console's log lines speak the window's language; the broker and
// the gateways' names are data. A gateway killed without a goodbye shows as offline.
TEST(ConsoleWindow, LabelAndLogSpeakTheWindowsLanguage) {
    const struct {
        const char* language;
        const char* online;
        const char* offline;
        const char* taken;
        const char* roomsConnected;  // the start of the line, before the client id
    } cases[] = {
        {"zh", "网关群 127.0.0.1:%1：1 个网关", "网关群 127.0.0.1:%1：1 个网关，离线：kitchen",
         "控制台从 127.0.0.1:%1 接收网关群", "房间：MQTT：已连接到 127.0.0.1:%1，客户端标识 "},
        {"en", "fleet 127.0.0.1:%1: 1 gateways", "fleet 127.0.0.1:%1: 1 gateways, offline: kitchen",
         "the console takes the fleet from 127.0.0.1:%1",
         "rooms: MQTT: connected to 127.0.0.1:%1 as "},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.language);
        ASSERT_TRUE(InstallInterfaceLanguage(*QCoreApplication::instance(), test.language));
        TestBroker broker(BrokerSetup{});
        ASSERT_TRUE(broker.Start()) << broker.error();
        const QString port = QString::number(broker.port());
        SightingTable table;
        SystemClock clock;
        quorrel::testing::WindowUnderTest form(table, clock);
        form.show();
        MakeConsole(form, broker.port());
        auto* label = WidgetsOf(form).StatusBar1->findChild<QLabel*>("fleetStatus");
        QPlainTextEdit* memo = WidgetsOf(form).Memo1;
        EXPECT_TRUE(SpinUntil([&] {
            return memo->toPlainText().split('\n').contains(
                QString::fromUtf8(test.taken).arg(port));
        })) << memo->toPlainText().toStdString();
        // The rooms go out through a publisher of the console's own, whose link notes are its.
        EXPECT_TRUE(SpinUntil([&] {
            return memo->toPlainText().contains(QString::fromUtf8(test.roomsConnected).arg(port));
        })) << memo->toPlainText().toStdString();
        DoomedGateway kitchen(broker.port(), "kitchen");
        EXPECT_TRUE(SpinUntil([&] {
            return label->text() == QString::fromUtf8(test.online).arg(port);
        })) << label->text().toStdString();
        kitchen.Kill();
        EXPECT_TRUE(SpinUntil(
            [&] { return label->text() == QString::fromUtf8(test.offline).arg(port); }, 15000))
            << label->text().toStdString();
        RemoveInterfaceLanguage(*QCoreApplication::instance());
    }
}

}  // namespace
}  // namespace quorrel::testing

int main(int argc, char** argv) {
    // Listing the tests at build time runs this too, without the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuorrelApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
