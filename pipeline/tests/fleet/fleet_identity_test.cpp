// SPDX-License-Identifier: GPL-3.0-or-later
// The console with a devices file, against a real broker fed as gateways feed it: a phone
// known by its identity resolving key keeps one room through its address changes, on the
// broker too, and the known devices' alerts follow the whole fleet (the strongest gateway for
// an RSSI limit, no spurious "leaves" while the gateway that last heard a device is offline,
// and a device never heard leaving once after the start).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "alerts/alert_tap.h"
#include "known/identity_resolving_key.h"
#include "known/known_device_register.h"
#include "pipeline/fleet_alerts.h"
#include "pipeline/pipeline_assembly.h"
#include "pipeline/testing/fleet_rig.h"
#include "publish/topic_level.h"
#include "sightings/clock_readings.h"

namespace quorrel::testing {
namespace {

// The Bluetooth Core standard's sample identity resolving key.
constexpr char kSampleIrk[] = "ec0234a357c8ad05341010a60a397d9b";

// A resolvable private address made with the sample key from `prand`, as a phone makes one.
std::string PrivateAddress(uint32_t prand) {
    prand = (prand & 0x3FFFFF) | 0x400000;
    const uint32_t hash = AddressHasher(*ParseIdentityResolvingKey(kSampleIrk)).Hash(prand);
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", (prand >> 16) & 0xFF,
                  (prand >> 8) & 0xFF, prand & 0xFF, (hash >> 16) & 0xFF, (hash >> 8) & 0xFF,
                  hash & 0xFF);
    return text;
}

QJsonObject Json(const std::string& payload) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}

// `gateway` hears `address` at `rssi`, as a BTtoMQTT gateway says it.
void Hear(int port, const std::string& gateway, const std::string& address, int rssi) {
    ASSERT_TRUE(
        PublishByCommand(port, "fleet/" + gateway + "/BTtoMQTT/" + AddressTopicLevel(address),
                         R"({"id":")" + address + R"(","rssi":)" + std::to_string(rssi) + "}"));
}

void SetOnline(int port, const std::string& gateway, bool online) {
    ASSERT_TRUE(
        PublishByCommand(port, "fleet/" + gateway + "/LWT", online ? "online" : "offline", true));
}

// A console on the broker with the devices of `devicesFile`, assembled as the programs
// assemble theirs: the known devices on the pipeline, the alerts followed over the fleet.
struct KnownConsole {
    KnownConsole(int port, const char* devicesFile) : console(LocalFleetOptions(port)) {
        EXPECT_TRUE(directory.isValid());
        const std::string path = directory.filePath("devices.conf").toStdString();
        FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(devicesFile, file);
        std::fclose(file);
        chmod(path.c_str(), 0600);
        KnownDevices known = LoadKnownDevices(path);
        EXPECT_TRUE(known.problems.empty()) << known.problems.front();
        PipelineOptions options;
        options.knownDevices = std::make_shared<KnownDeviceRegister>(std::move(known));
        options.alerts = true;
        std::string captureError;
        taps = AddTaps(console.pipeline, options, captureError);
        if (taps.alerts) {
            FollowFleetAlerts(*taps.alerts, console.source);
            taps.alerts->AddListener(
                [this](const AlertNotice& notice) { notices.push_back(notice); });
        }
    }
    // "tag: rssi > -60: +" for each alert so far.
    std::vector<std::string> Alerts() const {
        std::vector<std::string> lines;
        for (const AlertNotice& notice : notices)
            lines.push_back(notice.device + ": " + notice.rule + ": " +
                            (notice.started ? "+" : "-"));
        return lines;
    }
    size_t CountOf(const std::string& line) const {
        const std::vector<std::string> lines = Alerts();
        return size_t(std::count(lines.begin(), lines.end(), line));
    }

    QTemporaryDir directory;
    Console console;
    PipelineTaps taps;
    std::vector<AlertNotice> notices;
};

TEST(FleetIdentity, APhoneKeepsOneRoomThroughItsAddressChangesOnTheBrokerToo) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    const int port = broker.port();
    KnownConsole known(port, "[phone]\nirk = ec0234a357c8ad05341010a60a397d9b\n");
    known.console.source.PublishRooms(nullptr);
    ASSERT_TRUE(known.console.Start());
    TestSubscriber::Setup setup;
    setup.port = port;
    setup.topicFilter = "fleet/presence/+";
    TestSubscriber live(setup);
    ASSERT_TRUE(live.Connect());
    const RoomTracker& rooms = known.console.source.rooms().tracker();
    const std::string first = PrivateAddress(0x123456), second = PrivateAddress(0x2ABCDE);
    ASSERT_NE(first, second);

    SetOnline(port, "kitchen", true);
    SetOnline(port, "hall", true);
    Hear(port, "kitchen", first, -50);
    Hear(port, "hall", first, -80);
    ASSERT_TRUE(SpinUntil([&] { return live.On("fleet/presence/phone").size() >= 1; }));
    const QJsonObject entered = Json(live.On("fleet/presence/phone")[0].payload);
    EXPECT_EQ(entered["id"].toString(), "phone");
    EXPECT_EQ(entered["address"].toString().toStdString(), first);
    EXPECT_EQ(entered["room"].toString(), "kitchen");
    const int64_t since = rooms.PresenceOf("phone")->sinceUs;

    // A quarter of an hour later, as it were: a new address, the same room since the same time.
    Hear(port, "kitchen", second, -52);
    Hear(port, "hall", second, -79);
    ASSERT_TRUE(SpinUntil([&] { return TotalCount(known.console.table) >= 4; }));
    ASSERT_TRUE(SpinUntil([&] { return rooms.hearings().Find(second) != nullptr; }));
    EXPECT_EQ(rooms.hearings().size(), 1u);
    EXPECT_EQ(rooms.PresenceOf(second)->room, "kitchen");
    EXPECT_EQ(rooms.PresenceOf(second)->sinceUs, since);

    // The kitchen's will moves the phone, under its name, with the address it uses now; no
    // address of it ever had a presence topic of its own.
    SetOnline(port, "kitchen", false);
    ASSERT_TRUE(SpinUntil([&] { return live.On("fleet/presence/phone").size() >= 2; }));
    const QJsonObject moved = Json(live.On("fleet/presence/phone")[1].payload);
    EXPECT_EQ(moved["room"].toString(), "hall");
    EXPECT_EQ(moved["address"].toString().toStdString(), second);
    EXPECT_TRUE(live.On("fleet/presence/" + AddressTopicLevel(first)).empty());
    EXPECT_TRUE(live.On("fleet/presence/" + AddressTopicLevel(second)).empty());
}

// The tag by the kitchen's door: the kitchen hears it loud, the hall faintly, report after
// report; "rssi > -60" starts once and ends once when the kitchen too hears it faintly.
// Then the hall, the last to hear it, goes offline: the tag does not "leave" while nobody can
// hear it, the log says so, and its absence counts from the hall's return. The ghost, never
// heard, leaves once after the start.
TEST(FleetIdentity, AlertsFollowTheWholeFleet) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    const int port = broker.port();
    KnownConsole known(port,
                       "[tag]\naddress = AA:BB:CC:DD:EE:01\nalert = rssi > -60\n"
                       "alert = leaves after 2\n"
                       "[ghost]\naddress = AA:BB:CC:DD:EE:02\nalert = leaves after 1\n");
    ASSERT_TRUE(known.taps.alerts);
    ASSERT_TRUE(known.console.Start());
    const std::string tag = "AA:BB:CC:DD:EE:01";
    SetOnline(port, "kitchen", true);
    SetOnline(port, "hall", true);

    for (int k = 0; k < 3; ++k) {
        Hear(port, "kitchen", tag, -50);
        Hear(port, "hall", tag, -85);
    }
    ASSERT_TRUE(SpinUntil([&] { return TotalCount(known.console.table) >= 6; }));
    EXPECT_EQ(known.CountOf("tag: rssi > -60: +"), 1u);
    EXPECT_EQ(known.CountOf("tag: rssi > -60: -"), 0u);
    Hear(port, "kitchen", tag, -75);
    Hear(port, "hall", tag, -85);
    ASSERT_TRUE(SpinUntil([&] { return known.CountOf("tag: rssi > -60: -") == 1; }));
    EXPECT_EQ(known.CountOf("tag: rssi > -60: +"), 1u);

    ASSERT_TRUE(SpinUntil([&] { return known.CountOf("ghost: leaves after 1: +") == 1; }));
    for (const AlertNotice& notice : known.notices) {
        if (notice.device == "ghost")
            EXPECT_TRUE(notice.address.empty());
    }

    // The hall hears it last, then goes.
    Hear(port, "hall", tag, -85);
    ASSERT_TRUE(SpinUntil([&] { return TotalCount(known.console.table) >= 9; }));
    SetOnline(port, "hall", false);
    const RecordingFrontend& log = known.console.frontend;
    ASSERT_TRUE(SpinUntil(
        [&] { return log.CountLogged("alerts: tag was last heard by hall, now offline") == 1; }));
    // Longer than the tag's two seconds, with nobody to hear it.
    SpinUntil([] { return false; }, 3500);
    SetOnline(port, "hall", true);
    ASSERT_TRUE(
        SpinUntil([&] { return log.CountLogged("alerts: the absence of tag counts again") == 1; }));
    EXPECT_EQ(known.CountOf("tag: leaves after 2: +"), 0u);
    const int64_t backUs = WallNowUs();
    ASSERT_TRUE(SpinUntil([&] { return known.CountOf("tag: leaves after 2: +") == 1; }));
    EXPECT_GE(known.notices.back().atUs, backUs);
    EXPECT_EQ(known.CountOf("ghost: leaves after 1: +"), 1u);
}

}  // namespace
}  // namespace quorrel::testing
