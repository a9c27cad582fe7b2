// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter list against the BlueZ stand-in of python3-dbusmock on a private bus.
#include "device/adapter_list.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <algorithm>
#include <map>

#include "decode/decoded_report.h"
#include "decode/scan_report_builder.h"
#include "event_loop.h"
#include "private_bus.h"

namespace quorrel {
namespace {

using testing::PrivateBus;
using testing::RunFor;
using testing::RunUntil;

const QString kAdapter = QStringLiteral("org.bluez.Adapter1");
const QString kDevice = QStringLiteral("org.bluez.Device1");
const QString kHci0 = QStringLiteral("/org/bluez/hci0");
// The stand-in gives hci0 this address.
const std::string kHci0Entry = "Adapter hci0 00:01:02:03:04:05";

// A window stand-in: records the log and every report, and passes the reports through the
// real report handler, as the window does.
class AdapterWindowStub : public AdapterWindow, public ReportSink {
public:
    void LogText(const std::string& text) override { log.push_back(text); }
    void HandleAdapterReport(const BluezAdapterState& adapter, uint8_t ReportID,
                             const uint8_t* Data, uint16_t Size) override {
        // An adapter has no numbered reports, so its adverts must arrive with ID 0, like the
        // reports of a scanner.
        EXPECT_EQ(ReportID, 0);
        // As the report feed takes a report: dropped while receiving is stopped.
        if (chkstoprev)
            return;
        // The bytes are copied, so the tests can compare them after the call has returned, when
        // `Data` may no longer be valid.
        reports.push_back({adapter.name, {Data, Data + Size}});
        quorrel::ApplyDecodedReport(*this, quorrel::DecodedReport(Data, Size));
    }

    bool ShowPackets() override { return false; }
    // A fixed time, so nothing the handler produces depends on the clock.
    std::string NowText() override { return "2024-5-6 7:08:09"; }
    void RecordSighting(const std::string& address, int32_t rssi) override {
        // The first sighting creates the entry, and later ones raise its count. The name and
        // remark setters also create it if they come first.
        ++seen[address].count;
        seen[address].rssi = rssi;
    }
    void AddRecordRow(const std::string&, int32_t) override {}
    void RefreshStatsView() override {}
    void SetSightingName(const std::string& address, std::string_view name) override {
        seen[address].name = name;
    }
    void SetSightingRemark(const std::string& address, const std::string& remark) override {
        seen[address].remark = remark;
    }

    int Logged(const std::string& text) const {
        return static_cast<int>(std::count(log.begin(), log.end(), text));
    }

    struct Report {
        std::string adapter;
        std::vector<uint8_t> bytes;
    };
    struct Seen {
        int count = 0;
        int32_t rssi = 0;
        std::string name, remark;
    };

    bool chkstoprev = false;
    std::vector<std::string> log;
    std::vector<Report> reports;
    std::map<std::string, Seen> seen;
};

// Each test gets its own private bus. `list` is declared last and so destroyed first, while the
// window, the list box and the bus it refers to still exist.
class AdapterListTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // missing bus.
    void SetUp() override { ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start"; }

    void StartBluez() { ASSERT_TRUE(bus.StartBluez()) << "the bluez5 stand-in did not start"; }
    // Only creates the list; what it finds shows up once the event loop runs, so tests follow this
    // with Listed or RunUntil.
    void Open() { list = std::make_unique<AdapterList>(bus.address(), split, window); }
    bool Listed(int count) {
        return RunUntil([&] { return box.Count() == count; });
    }
    // Waits until at least `count` reports have come in.
    bool Reports(size_t count) {
        // At least, not exactly: several reports may arrive in one turn of the loop. Tests that
        // care about the exact number compare the size afterwards.
        return RunUntil([&] { return window.reports.size() >= count; });
    }
    void Update(const QString& path, const QVariantMap& properties) {
        bus.EmitPropertiesChanged(path, kDevice, properties);
    }

    PrivateBus bus;
    ListBoxModel box;
    DeviceListSplit split{box};
    AdapterWindowStub window;
    std::unique_ptr<AdapterList> list;
};

TEST_F(AdapterListTest, PoweredAdapterIsListedWhileDiscoveryRuns) {
    StartBluez();
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    Open();
    EXPECT_EQ(box.Count(), 0);  // nothing is asked before the event loop runs
    ASSERT_TRUE(Listed(1));
    EXPECT_EQ(box.ItemText(0), kHci0Entry);
    EXPECT_EQ(box.ItemIndex(), 0);
    // Compares the whole log, so an extra line or another order fails as well.
    EXPECT_EQ(window.log, (std::vector<std::string>{
                              "检测到蓝牙适配器 hci0，开始扫描",
                              "BlueZ hci0 Address=00:01:02:03:04:05, Alias:Desk PC,",
                          }));

    QVariantList filter;
    EXPECT_EQ(bus.CallCount(kHci0, QStringLiteral("SetDiscoveryFilter"), &filter), 1);
    // The call's first argument is the filter map. If no argument was recorded, `value(0)` is an
    // invalid variant and the map comes out empty, so the checks fail instead of reading past the
    // end.
    QVariantMap wanted = qdbus_cast<QVariantMap>(filter.value(0));
    EXPECT_EQ(wanted.value(QStringLiteral("Transport")).toString(), QStringLiteral("le"));
    EXPECT_EQ(wanted.value(QStringLiteral("DuplicateData")).toBool(), true);
    EXPECT_EQ(bus.CallCount(kHci0, QStringLiteral("StartDiscovery")), 1);

    list.reset();
    EXPECT_EQ(box.Count(), 0);
    EXPECT_TRUE(
        RunUntil([&] { return bus.CallCount(kHci0, QStringLiteral("StopDiscovery")) == 1; }));
}

TEST_F(AdapterListTest, AdvertsBecomeScanReports) {
    StartBluez();
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    Open();
    ASSERT_TRUE(Listed(1));
    // In the order of the address text: 6B first, 10 last.
    const std::array<uint8_t, 6> address = {0x6B, 0xCD, 0xFE, 0x4D, 0xAB, 0x10};
    // A device BlueZ has just found brings its RSSI and no advertising data yet.
    QString device =
        bus.AddDevice(QStringLiteral("hci0"), QStringLiteral("6B:CD:FE:4D:AB:10"), QString());
    ASSERT_TRUE(Reports(1));
    EXPECT_EQ(window.reports[0].adapter, "hci0");
    // The stand-in gives every device a TxPower of 0.
    const std::vector<uint8_t> txPower = {0x02, 0x0A, 0x00};
    EXPECT_EQ(window.reports[0].bytes, BuildScanReport(address, -79, txPower));

    // 23 bytes: 02 15, the 16-byte UUID, major 0x0007, minor 0x002A and the power byte C5. The
    // type and the two company bytes bring the element to 26, the 0x1A used below.
    QByteArray beacon = QByteArray::fromHex(
        "0215"
        "e2c56db5dffb48d2b060d0f5a71096e0"
        "0007002ac5");
    // The steps build on each other: an update carries only what changed, while the expected
    // report holds everything known so far. The name step, for example, still expects the RSSI of
    // -59 and the beacon from the step before, so the order cannot be changed freely.
    struct Step {
        const char* what;
        QVariantMap properties;
        int rssi;
        std::vector<std::vector<uint8_t>> packets;  // the advertising data of each report
    };
    // The transmit power element (3 bytes) followed by the manufacturer element (27 bytes), 30
    // bytes in all. 4C 00 is company 0x004C, low byte first.
    std::vector<uint8_t> beaconAd = {0x02, 0x0A, 0x00, 0x1A, 0xFF, 0x4C, 0x00};
    beaconAd.insert(beaconAd.end(), beacon.begin(), beacon.end());
    // The name goes in front of the power and the beacon: 6 + 30 = 36 bytes, still expected in one
    // report.
    std::vector<uint8_t> named = {0x05, 0x09, 'T', 'a', 'g', '1'};
    named.insert(named.end(), beaconAd.begin(), beaconAd.end());
    // Name, power and service data make 15 bytes. AA FE is the 16-bit form of the service UUID
    // 0000feaa-..., low byte first, and 10 20 is its data. Adding the beacon's 27 bytes would give
    // 42, so the beacon is expected in a second report.
    std::vector<uint8_t> withService = {0x05, 0x09, 'T',  'a',  'g',  '1',  0x02, 0x0A,
                                        0x00, 0x05, 0x16, 0xAA, 0xFE, 0x10, 0x20};
    // Skips the 3-byte power element, which the first of the two reports already carries.
    std::vector<uint8_t> beaconOnly(beaconAd.begin() + 3, beaconAd.end());
    const std::vector<Step> steps = {
        {"manufacturer data",
         {{QStringLiteral("ManufacturerData"), testing::ManufacturerDataValue(0x004C, beacon)},
          {QStringLiteral("RSSI"), QVariant::fromValue<qint16>(-59)}},
         -59,
         {beaconAd}},
        {"a name", {{QStringLiteral("Name"), QStringLiteral("Tag1")}}, -59, {named}},
        {"an RSSI change alone",
         {{QStringLiteral("RSSI"), QVariant::fromValue<qint16>(-48)}},
         -48,
         {named}},
        {"service data",
         {{QStringLiteral("ServiceData"),
           testing::ServiceDataValue(QStringLiteral("0000feaa-0000-1000-8000-00805f9b34fb"),
                                     QByteArray::fromHex("1020"))}},
         -48,
         {withService, beaconOnly}},  // too much for one report
    };
    // Index of the next report to check. It starts at 1 because the report made when the device
    // was found is already checked; the steps add 1, 1, 1 and 2, so it ends at 6.
    size_t reports = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Update(device, step.properties);
        // Waits for every packet of the step and stops the test if one is missing, since the `at`
        // below would otherwise throw.
        ASSERT_TRUE(Reports(reports + step.packets.size()));
        for (const std::vector<uint8_t>& packet : step.packets) {
            EXPECT_EQ(window.reports.at(reports++).bytes,
                      BuildScanReport(address, step.rssi, packet));
        }
    }
    // A property no advert brings makes no report.
    Update(device, {{QStringLiteral("Connected"), true}});
    // The absence of a report cannot be waited for, so the loop runs on for a while and the count
    // must stay the same.
    RunFor(200);
    EXPECT_EQ(window.reports.size(), reports);

    // The reports went through the report handler as a scanner's would.
    const AdapterWindowStub::Seen& seen = window.seen.at("6B:CD:FE:4D:AB:10");
    // The handler counts reports, not updates: the service data step, sent as two reports, adds
    // two sightings.
    EXPECT_EQ(seen.count, static_cast<int>(reports));
    EXPECT_EQ(seen.rssi, -48);
    EXPECT_EQ(seen.name, "Tag1");
    // `rfind` with position 0 tests only the start of the text, so this checks the prefix and
    // leaves the rest open.
    EXPECT_EQ(seen.remark.rfind("[IBEACON] UUID:", 0), 0u) << seen.remark;
}

TEST_F(AdapterListTest, StopReceivingDropsAdverts) {
    StartBluez();
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    Open();
    ASSERT_TRUE(Listed(1));
    // Set after the adapter is listed, so discovery is running and only the delivery of reports is
    // stopped.
    window.chkstoprev = true;
    QString device = bus.AddDevice(QStringLiteral("hci0"), QStringLiteral("00:00:00:00:00:01"),
                                   QStringLiteral("A"));
    Update(device, {{QStringLiteral("RSSI"), QVariant::fromValue<qint16>(-30)}});
    RunFor(300);
    EXPECT_TRUE(window.reports.empty());
    window.chkstoprev = false;
    Update(device, {{QStringLiteral("RSSI"), QVariant::fromValue<qint16>(-31)}});
    ASSERT_TRUE(Reports(1));
    // Exactly one: the adverts that came while receiving was stopped are lost, not saved up and
    // delivered later.
    EXPECT_EQ(window.reports.size(), 1u);
}

TEST_F(AdapterListTest, AdapterRemovedAndAddedAgain) {
    StartBluez();
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    Open();
    ASSERT_TRUE(Listed(1));
    bus.RemoveAdapter(QStringLiteral("hci0"));
    ASSERT_TRUE(Listed(0));
    EXPECT_EQ(window.Logged("蓝牙适配器 hci0 已移除"), 1);

    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    ASSERT_TRUE(Listed(1));
    EXPECT_EQ(box.ItemText(0), kHci0Entry);
    // Once for each arrival; the log is not cleared in between.
    EXPECT_EQ(window.Logged("检测到蓝牙适配器 hci0，开始扫描"), 2);
    QString device = bus.AddDevice(QStringLiteral("hci0"), QStringLiteral("00:00:00:00:00:02"),
                                   QStringLiteral("B"));
    // Being listed again is not enough: a device found after the return must also produce a
    // report, which shows that the new adapter is really being followed.
    EXPECT_TRUE(Reports(1));
}

TEST_F(AdapterListTest, AdaptersAreListedInPathOrderAfterTheScanners) {
    StartBluez();
    // hci1 comes first and hci0 only after the list is open, so an order by arrival would put them
    // the other way round.
    bus.AddAdapter(QStringLiteral("hci1"), QStringLiteral("Dongle"));
    // The scanner's entry is written straight into its part of the split box; no HID device is
    // needed to test the order.
    split.ScannerPart().AddItem("Device VID=0AB6 PID=0165");
    split.ScannerPart().SetItemIndex(0);
    Open();
    ASSERT_TRUE(Listed(2));
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    // hci0 has to be inserted between the scanner and hci1, which moves hci1 from entry 1 to entry
    // 2.
    ASSERT_TRUE(Listed(3));
    EXPECT_EQ(box.ItemText(0), "Device VID=0AB6 PID=0165");
    EXPECT_EQ(box.ItemText(1), kHci0Entry);
    EXPECT_EQ(box.ItemText(2), "Adapter hci1 01:02:03:04:05:06");
    // The insertion happens below the selected entry and must not move the selection to an
    // adapter.
    EXPECT_EQ(box.ItemIndex(), 0);  // the scanner stays selected
}

TEST_F(AdapterListTest, CommandsDoNothingForAnAdapterAndSaySo) {
    StartBluez();
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    Open();
    ASSERT_TRUE(Listed(1));
    // Drops the lines from the listing, so the comparison below sees only what the refusal logs.
    window.log.clear();
    list->RefuseCommand();
    EXPECT_EQ(window.log, (std::vector<std::string>{
                              "蓝牙适配器 hci0 不接受扫描器的命令（读取、清0），什么也没有发送"}));
    // With nothing selected there is no adapter to name, so the second call must add no line and
    // the log stays at one.
    box.SetItemIndex(-1);
    list->RefuseCommand();
    EXPECT_EQ(window.log.size(), 1u);
}

TEST_F(AdapterListTest, PoweredOffAdapterIsNotListedUntilSwitchedOn) {
    StartBluez();
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    // Switched off before the list opens, so the list meets the adapter in that state and sees no
    // change.
    bus.UpdateProperties(kHci0, kAdapter, {{QStringLiteral("Powered"), false}});
    Open();
    ASSERT_TRUE(RunUntil([&] { return !window.log.empty(); }));
    // The first line ends the wait above; this extra time would let a second line or a late
    // StartDiscovery show up before the checks.
    RunFor(200);
    EXPECT_EQ(window.log, std::vector<std::string>{"蓝牙适配器 hci0 已关闭，不列出"});
    EXPECT_EQ(box.Count(), 0);
    EXPECT_EQ(bus.CallCount(kHci0, QStringLiteral("StartDiscovery")), 0);

    bus.UpdateProperties(kHci0, kAdapter, {{QStringLiteral("Powered"), true}});
    ASSERT_TRUE(Listed(1));
    bus.UpdateProperties(kHci0, kAdapter, {{QStringLiteral("Powered"), false}});
    ASSERT_TRUE(Listed(0));
    // Once when the list opened and once after the switch-off above; the powered spell in between
    // makes the second line due.
    EXPECT_EQ(window.Logged("蓝牙适配器 hci0 已关闭，不列出"), 2);
}

TEST_F(AdapterListTest, RefusedDiscoveryIsNotListedAndSaysWhy) {
    StartBluez();
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    bus.AddMethod(kHci0, kAdapter, QStringLiteral("StartDiscovery"),
                  QStringLiteral("raise dbus.exceptions.DBusException('Rejected send message', "
                                 "name='org.freedesktop.DBus.Error.AccessDenied')"));
    Open();
    ASSERT_TRUE(RunUntil([&] { return !window.log.empty(); }));
    RunFor(200);
    // Stops the test here if the log has another size, because the next check reads its first
    // line.
    ASSERT_EQ(window.log.size(), 1u);
    // The error's name and message both have to appear in the line, next to the advice on how to
    // get permission.
    EXPECT_EQ(
        window.log[0],
        "无权用蓝牙适配器 hci0 扫描（org.freedesktop.DBus.Error.AccessDenied: Rejected send "
        "message）：请把用户加入 bluetooth 组，或以 polkit 规则允许使用 org.bluez（见 README）");
    EXPECT_EQ(box.Count(), 0);
}

TEST_F(AdapterListTest, BluezAbsentIsToldOnceAndFollowedWhenItStarts) {
    Open();
    ASSERT_TRUE(RunUntil([&] { return !window.log.empty(); }));
    RunFor(200);
    EXPECT_EQ(window.log, std::vector<std::string>{"BlueZ 未运行，不使用蓝牙适配器"});
    EXPECT_EQ(box.Count(), 0);

    StartBluez();
    // BlueZ without an adapter has a line of its own, different from the one for BlueZ not
    // running. Waiting for it shows that the start was noticed before any adapter exists.
    ASSERT_TRUE(RunUntil([&] { return window.Logged("BlueZ 没有蓝牙适配器") == 1; }));
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    ASSERT_TRUE(Listed(1));

    bus.StopBluez();
    // No adapter is removed one by one here: the end of the service alone must clear the entry.
    ASSERT_TRUE(Listed(0));
    EXPECT_EQ(window.Logged("BlueZ 已停止，蓝牙适配器不再可用"), 1);
}

// Does without the fixture, whose SetUp demands a running bus, and so creates its own list box,
// split and window. They are declared before the list, so they outlive it.
TEST(AdapterListBusTest, NoBusIsToldOnce) {
    ListBoxModel box;
    DeviceListSplit split{box};
    AdapterWindowStub window;
    // No socket exists at this path, so connecting fails. The constructor must cope with that; the
    // message is looked for only once the loop runs.
    AdapterList list("unix:path=/nonexistent/quorrel-test-bus", split, window);
    ASSERT_TRUE(RunUntil([&] { return !window.log.empty(); }));
    RunFor(100);
    ASSERT_EQ(window.log.size(), 1u);
    // One readable line, without the bus library's error text.
    EXPECT_EQ(window.log[0],
              "无法连接 D-Bus 系统总线，没有运行中的蓝牙服务，不使用本机的蓝牙适配器");
    EXPECT_EQ(box.Count(), 0);
}

}  // namespace
}  // namespace quorrel
