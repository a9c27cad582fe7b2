// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli scan --adapter and list --adapter with python3-dbusmock's BlueZ stand-in on a
// private bus as the system bus: what the adapter hears is logged and tabled like a scanner's
// reports, and the adapters are listed after the scanners as the window lists them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "event_loop.h"
#include "known/identity_resolving_key.h"
#include "private_bus.h"
#include "publish/testing/test_broker.h"
#include "publish/testing/test_subscriber.h"

namespace quorrel {
namespace {

using testing::PrivateBus;
using testing::RunUntil;

// Starts quorrel-cli with `arguments`, BlueZ looked for on `bus`, its settings in
// `configHome` when one is given.
void StartCli(QProcess& cli, const PrivateBus& bus, const QStringList& arguments,
              const QString& configHome = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!configHome.isEmpty())
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       QString::fromStdString(bus.address()));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(QUORREL_CLI), arguments);
}

TEST(AdapterScan, AdvertsAreLoggedTabledAndKeptInTheHistory) {
    PrivateBus bus;
    ASSERT_TRUE(bus.StartBluez());
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString history = directory.filePath(QStringLiteral("history.sqlite"));
    QProcess cli;
    StartCli(cli, bus,
             {QStringLiteral("scan"), QStringLiteral("--adapter"), QStringLiteral("--store"),
              history, QStringLiteral("--duration"), QStringLiteral("3")});
    QByteArray out;
    ASSERT_TRUE(RunUntil(
        [&] {
            out += cli.readAllStandardOutput();
            return out.contains("BlueZ hci0 Address=00:01:02:03:04:05, Alias:Desk PC,");
        },
        10000))
        << out.toStdString();
    QString kettle = bus.AddDevice(QStringLiteral("hci0"), QStringLiteral("C0:FF:EE:00:00:01"),
                                   QStringLiteral("Kettle"));
    bus.EmitPropertiesChanged(kettle, QStringLiteral("org.bluez.Device1"),
                              {{QStringLiteral("RSSI"), QVariant::fromValue<qint16>(-45)}});
    ASSERT_TRUE(RunUntil([&] { return cli.state() == QProcess::NotRunning; }, 15000));
    out += cli.readAllStandardOutput();
    EXPECT_EQ(cli.exitCode(), 0);
    const std::string text = out.toStdString();
    // The first advert (BlueZ found the device) and the RSSI change: the same data twice.
    const std::string log =
        "== log ==\n"
        "检测到蓝牙适配器 hci0，开始扫描\n"
        "BlueZ hci0 Address=00:01:02:03:04:05, Alias:Desk PC,\n"
        "07 09 4B 65 74 74 6C 65 02 0A 00 \n"
        "07 09 4B 65 74 74 6C 65 02 0A 00 \n"
        "== stats ==\n"
        "序号\tMAC\tRSSI\t距离\t次数\t首次\t最近一次\t名称\t备注\n"
        "1\tC0:FF:EE:00:00:01\t-45 [-79~-45]\t";
    EXPECT_EQ(text.substr(0, log.size()), log) << text;
    size_t row = text.find("1\tC0:FF:EE:00:00:01");
    ASSERT_NE(row, std::string::npos) << text;
    std::string line = text.substr(row, text.find('\n', row) - row);
    EXPECT_NE(line.find("\t2\t"), std::string::npos) << line;
    EXPECT_NE(line.find("\tKettle\t"), std::string::npos) << line;

    // The history names the adapter as the source of its reports.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {history, QStringLiteral("SELECT kind, name, path FROM scanners")});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    EXPECT_EQ(sqlite.readAllStandardOutput().toStdString(),
              "adapter|Adapter hci0 00:01:02:03:04:05|/org/bluez/hci0\n");
}

// A known device heard through the adapter: each alert is one line on standard output as it
// starts and as it ends, by the clock when the device falls silent.
TEST(AdapterScan, AlertsOfAKnownDeviceComeAsTheyStartAndEnd) {
    PrivateBus bus;
    ASSERT_TRUE(bus.StartBluez());
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    ASSERT_TRUE(QDir(config.path()).mkpath(QStringLiteral("Quorrel")));
    QFile devices(config.filePath(QStringLiteral("Quorrel/devices.conf")));
    ASSERT_TRUE(devices.open(QIODevice::WriteOnly));
    devices.write(
        "[kettle]\naddress = C0:FF:EE:00:00:01\nalert = appears after 2\n"
        "alert = rssi > -50\n");
    devices.close();
    devices.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QProcess cli;
    StartCli(cli, bus,
             {QStringLiteral("scan"), QStringLiteral("--adapter"), QStringLiteral("--no-store"),
              QStringLiteral("--alerts"), QStringLiteral("--duration"), QStringLiteral("8")},
             config.path());
    QByteArray out;
    auto waitFor = [&](const char* text) {
        return RunUntil(
            [&] {
                out += cli.readAllStandardOutput();
                return out.contains(text);
            },
            10000);
    };
    // The adapter is listed before its devices are looked for.
    testing::RunFor(1000);
    const QString kettle = bus.AddDevice(
        QStringLiteral("hci0"), QStringLiteral("C0:FF:EE:00:00:01"), QStringLiteral("Kettle"));
    ASSERT_TRUE(waitFor("kettle: appears after 2: started")) << out.toStdString();
    for (qint16 rssi : {-45, -48, -52, -70}) {
        bus.EmitPropertiesChanged(kettle, QStringLiteral("org.bluez.Device1"),
                                  {{QStringLiteral("RSSI"), QVariant::fromValue(rssi)}});
        testing::RunFor(200);
    }
    ASSERT_TRUE(waitFor("kettle: appears after 2: ended")) << out.toStdString();
    ASSERT_TRUE(RunUntil([&] { return cli.state() == QProcess::NotRunning; }, 15000));
    out += cli.readAllStandardOutput();
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    // Only the alerts: no log and no views. A dip to -52 is within the hysteresis.
    QStringList events;
    for (const QString& line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        events << line.section(QLatin1Char(' '), 1);
    EXPECT_EQ(events, QStringList({QStringLiteral("kettle: appears after 2: started"),
                                   QStringLiteral("kettle: rssi > -50: started (rssi -45)"),
                                   QStringLiteral("kettle: rssi > -50: ended (rssi -70)"),
                                   QStringLiteral("kettle: appears after 2: ended")}))
        << out.toStdString();
}

QJsonObject Json(const std::string& payload) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}

std::vector<std::string> Payloads(const std::vector<testing::ReceivedMessage>& messages) {
    std::vector<std::string> payloads;
    for (const testing::ReceivedMessage& message : messages)
        payloads.push_back(message.payload);
    return payloads;
}

// A gateway that publishes follows its known devices' alerts without --alerts: each goes to the
// alerts topic as it starts and ends and sets its binary sensor, the device has a topic of its
// own under its name whatever its address, and its presence follows the away time.
TEST(AdapterScan, KnownDevicesAndTheirAlertsArePublished) {
    testing::TestBroker broker(testing::BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    testing::TestSubscriber::Setup watching;
    watching.port = broker.port();
    watching.topicFilter = "home/desk/quorrel/#";
    testing::TestSubscriber subscriber(watching);
    ASSERT_TRUE(subscriber.Connect());
    PrivateBus bus;
    ASSERT_TRUE(bus.StartBluez());
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    ASSERT_TRUE(QDir(config.path()).mkpath(QStringLiteral("Quorrel")));
    QFile devices(config.filePath(QStringLiteral("Quorrel/devices.conf")));
    ASSERT_TRUE(devices.open(QIODevice::WriteOnly));
    devices.write(
        "[my kettle/2]\naddress = C0:FF:EE:00:00:01\nalert = appears after 2\n"
        "alert = rssi > -50\n[phone]\naddress = C0:FF:EE:00:00:02\n");
    devices.close();
    devices.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QProcess cli;
    StartCli(cli, bus,
             {QStringLiteral("scan"), QStringLiteral("--adapter"), QStringLiteral("--no-store"),
              QStringLiteral("--mqtt"), QStringLiteral("mqtt://127.0.0.1:%1").arg(broker.port()),
              QStringLiteral("--mqtt-gateway"), QStringLiteral("desk"),
              QStringLiteral("--mqtt-discovery"), QStringLiteral("--mqtt-away"),
              QStringLiteral("2"), QStringLiteral("--duration"), QStringLiteral("8")},
             config.path());
    const std::string alerts = "home/desk/quorrel/alerts";
    const std::string kettle = "home/desk/quorrel/devices/my_kettle_2";
    testing::RunFor(1000);
    const QString device = bus.AddDevice(
        QStringLiteral("hci0"), QStringLiteral("C0:FF:EE:00:00:01"), QStringLiteral("Kettle"));
    ASSERT_TRUE(subscriber.WaitForCount(alerts, 1));
    for (qint16 rssi : {-45, -48, -52, -70}) {
        bus.EmitPropertiesChanged(device, QStringLiteral("org.bluez.Device1"),
                                  {{QStringLiteral("RSSI"), QVariant::fromValue(rssi)}});
        testing::RunFor(200);
    }
    ASSERT_TRUE(RunUntil([&] { return subscriber.On(alerts).size() >= 4; }, 10000));
    ASSERT_TRUE(RunUntil([&] { return cli.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    // Each alert once as it starts and once as it ends; a dip to -52 is within the hysteresis.
    std::vector<std::string> sequence;
    for (const std::string& payload : Payloads(subscriber.On(alerts))) {
        const QJsonObject alert = Json(payload);
        EXPECT_EQ(alert["device"].toString(), QStringLiteral("my kettle/2")) << payload;
        EXPECT_EQ(alert["address"].toString(), QStringLiteral("C0:FF:EE:00:00:01")) << payload;
        EXPECT_TRUE(alert["time"].toString().endsWith(QLatin1Char('Z'))) << payload;
        sequence.push_back(
            alert["alert"].toString().toStdString() + " " +
            alert["state"].toString().toStdString() +
            (alert.contains("value") ? " " + std::to_string(alert["value"].toInt()) : ""));
    }
    EXPECT_EQ(sequence, (std::vector<std::string>{"appears after 2 on", "rssi > -50 on -45",
                                                  "rssi > -50 off -70", "appears after 2 off"}));
    // The binary sensors' states: off from the start, then as the alerts went.
    EXPECT_EQ(Payloads(subscriber.On(kettle + "/alerts/0")),
              (std::vector<std::string>{"OFF", "ON", "OFF"}));
    EXPECT_EQ(Payloads(subscriber.On(kettle + "/alerts/1")),
              (std::vector<std::string>{"OFF", "ON", "OFF"}));
    // Present while heard, away two seconds after; the device never heard stays away.
    EXPECT_EQ(Payloads(subscriber.On(kettle + "/presence")),
              (std::vector<std::string>{"not_home", "home", "not_home"}));
    EXPECT_EQ(Payloads(subscriber.On("home/desk/quorrel/devices/phone/presence")),
              std::vector<std::string>{"not_home"});
    const std::vector<std::string> reports = Payloads(subscriber.On(kettle));
    ASSERT_FALSE(reports.empty());
    const QJsonObject first = Json(reports.front());
    EXPECT_EQ(first["identity"].toString(), QStringLiteral("my kettle/2"));
    EXPECT_EQ(first["id"].toString(), QStringLiteral("C0:FF:EE:00:00:01"));
    EXPECT_TRUE(first.contains("rssi"));

    // The entities are retained: a subscriber that comes later gets them all.
    testing::TestSubscriber::Setup later;
    later.port = broker.port();
    later.topicFilter = "homeassistant/+/quorrel_desk_known_my_kettle_2/+/config";
    testing::TestSubscriber assistant(later);
    ASSERT_TRUE(assistant.Connect());
    ASSERT_TRUE(assistant.WaitFor([](const auto& messages) { return messages.size() >= 3; }));
    std::map<std::string, QJsonObject> configs;
    for (const testing::ReceivedMessage& message : assistant.All()) {
        EXPECT_TRUE(message.retained) << message.topic;
        configs[message.topic] = Json(message.payload);
    }
    const std::string base = "homeassistant/%1/quorrel_desk_known_my_kettle_2/";
    const QJsonObject tracker =
        configs[QString::fromStdString(base).arg("device_tracker").toStdString() +
                "tracker/config"];
    EXPECT_EQ(tracker["state_topic"].toString().toStdString(), kettle + "/presence");
    EXPECT_EQ(tracker["unique_id"].toString(),
              QStringLiteral("quorrel_desk_known_my_kettle_2_tracker"));
    for (int rule : {0, 1}) {
        const QJsonObject sensor =
            configs[QString::fromStdString(base).arg("binary_sensor").toStdString() + "alert_" +
                    std::to_string(rule) + "/config"];
        EXPECT_EQ(sensor["state_topic"].toString().toStdString(),
                  kettle + "/alerts/" + std::to_string(rule));
        EXPECT_EQ(sensor["unique_id"].toString().toStdString(),
                  "quorrel_desk_known_my_kettle_2_alert_" + std::to_string(rule));
        EXPECT_EQ(sensor["device"].toObject()["name"].toString(), QStringLiteral("my kettle/2"));
    }
}

// An address made with `irk`: prand (top bits 01) and ah(irk, prand), as a phone makes them.
QString PrivateAddress(const char* irkText, uint32_t prand) {
    const uint32_t hash = AddressHasher(*ParseIdentityResolvingKey(irkText)).Hash(prand);
    const uint64_t address = uint64_t(prand) << 24 | hash;
    QStringList bytes;
    for (int shift = 40; shift >= 0; shift -= 8)
        bytes << QStringLiteral("%1")
                     .arg(uint((address >> shift) & 0xFF), 2, 16, QLatin1Char('0'))
                     .toUpper();
    return bytes.join(QLatin1Char(':'));
}

// A phone known by its identity resolving key is one device on the broker through its changing
// addresses: one topic, each new address said at once, present from its first report on.
TEST(AdapterScan, APhoneKeepsItsTopicThroughItsPrivateAddresses) {
    const char* irk = "ec0234a357c8ad05341010a60a397d9b";
    const QString first = PrivateAddress(irk, 0x708194);
    ASSERT_EQ(first, QStringLiteral("70:81:94:0D:FB:AA"));
    const QString second = PrivateAddress(irk, 0x4A1B2C);
    testing::TestBroker broker(testing::BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    testing::TestSubscriber::Setup watching;
    watching.port = broker.port();
    watching.topicFilter = "home/desk/quorrel/devices/#";
    testing::TestSubscriber subscriber(watching);
    ASSERT_TRUE(subscriber.Connect());
    PrivateBus bus;
    ASSERT_TRUE(bus.StartBluez());
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    ASSERT_TRUE(QDir(config.path()).mkpath(QStringLiteral("Quorrel")));
    QFile devices(config.filePath(QStringLiteral("Quorrel/devices.conf")));
    ASSERT_TRUE(devices.open(QIODevice::WriteOnly));
    devices.write("[phone]\nirk = " + QByteArray(irk) + "\n");
    devices.close();
    devices.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QProcess cli;
    StartCli(cli, bus,
             {QStringLiteral("scan"), QStringLiteral("--adapter"), QStringLiteral("--no-store"),
              QStringLiteral("--mqtt"), QStringLiteral("mqtt://127.0.0.1:%1").arg(broker.port()),
              QStringLiteral("--mqtt-gateway"), QStringLiteral("desk"),
              QStringLiteral("--duration"), QStringLiteral("4")},
             config.path());
    const std::string phone = "home/desk/quorrel/devices/phone";
    testing::RunFor(1000);
    bus.AddDevice(QStringLiteral("hci0"), first, QStringLiteral("Pixel"));
    ASSERT_TRUE(subscriber.WaitForCount(phone, 1));
    bus.AddDevice(QStringLiteral("hci0"), second, QStringLiteral("Pixel"));
    ASSERT_TRUE(subscriber.WaitForCount(phone, 2));
    ASSERT_TRUE(RunUntil([&] { return cli.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    std::vector<std::string> addresses;
    for (const std::string& payload : Payloads(subscriber.On(phone))) {
        EXPECT_EQ(Json(payload)["identity"].toString(), QStringLiteral("phone")) << payload;
        addresses.push_back(Json(payload)["id"].toString().toStdString());
    }
    EXPECT_EQ(addresses, (std::vector<std::string>{first.toStdString(), second.toStdString()}));
    EXPECT_EQ(Payloads(subscriber.On(phone + "/presence")),
              (std::vector<std::string>{"not_home", "home"}));
}

TEST(AdapterScan, WithoutBluezTheScanSaysSoAndRunsOn) {
    PrivateBus bus;
    QProcess cli;
    StartCli(cli, bus,
             {QStringLiteral("scan"), QStringLiteral("--adapter"), QStringLiteral("--no-store"),
              QStringLiteral("--duration"), QStringLiteral("0.5")});
    ASSERT_TRUE(RunUntil([&] { return cli.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_EQ(cli.readAllStandardOutput().toStdString(),
              "== log ==\nBlueZ 未运行，不使用蓝牙适配器\n== stats ==\n"
              "序号\tMAC\tRSSI\t距离\t次数\t首次\t最近一次\t名称\t备注\n");
}

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs quorrel-cli to its end, BlueZ looked for on `bus`.
Finished RunCli(const PrivateBus& bus, const QStringList& arguments) {
    QProcess cli;
    StartCli(cli, bus, arguments);
    Finished finished;
    if (!RunUntil([&] { return cli.state() == QProcess::NotRunning; }, 15000))
        return finished;
    finished.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    finished.out = cli.readAllStandardOutput().toStdString();
    finished.err = cli.readAllStandardError().toStdString();
    return finished;
}

TEST(AdapterList, TheAdaptersFollowTheScannersAndTheFirstEntryIsIdentified) {
    PrivateBus bus;
    ASSERT_TRUE(bus.StartBluez());
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    const QString list = QStringLiteral("list"), adapter = QStringLiteral("--adapter");
    struct Case {
        QStringList arguments;
        std::string out;
    };
    for (const Case& c : {Case{{list, adapter},
                               "Adapter hci0 00:01:02:03:04:05\n"
                               "BlueZ hci0 Address=00:01:02:03:04:05, Alias:Desk PC,\n"},
                          Case{{list, adapter, QStringLiteral("--simulate")},
                               "Device VID=0AB6 PID=0165\n"
                               "Adapter hci0 00:01:02:03:04:05\n"
                               "VID=0AB6 PID=0165, OutputReportByteLength:65,\n"}}) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        Finished run = RunCli(bus, c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST(AdapterList, WithoutAnAdapterOneLineSaysWhyAsTheWindowLogsIt) {
    const QStringList arguments{QStringLiteral("list"), QStringLiteral("--adapter")};
    {
        PrivateBus bus;
        Finished run = RunCli(bus, arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "BlueZ 未运行，不使用蓝牙适配器\n");
    }
    PrivateBus bus;
    ASSERT_TRUE(bus.StartBluez());
    Finished run = RunCli(bus, arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "BlueZ 没有蓝牙适配器\n");

    // An adapter that is switched off is not opened; the list is done all the same.
    QString adapter = bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Desk PC"));
    bus.UpdateProperties(adapter, QStringLiteral("org.bluez.Adapter1"),
                         {{QStringLiteral("Powered"), false}});
    run = RunCli(bus, arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "蓝牙适配器 hci0 已关闭，不列出\n");
}

}  // namespace
}  // namespace quorrel

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
