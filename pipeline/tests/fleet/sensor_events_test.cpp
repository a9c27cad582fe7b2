// SPDX-License-Identifier: GPL-3.0-or-later
// Sensors' events on their way from a scanner to a real mosquitto and a real history file: a
// gateway's pipeline with a simulated scanner that hears the test's adverts, watched by a
// subscriber of the test's own. A button sends each press several times under one packet id,
// and two contact sensors send their counters with nothing else changed.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <string>
#include <vector>

#include "decode/scan_report_builder.h"
#include "decode/testing/hex_bytes.h"
#include "device/device_list_box.h"
#include "device/sim_backend.h"
#include "pipeline/history.h"
#include "pipeline/pipeline.h"
#include "pipeline/publish_wiring.h"
#include "publish/testing/test_broker.h"
#include "publish/testing/test_subscriber.h"
#include "publish/tests/publish_test_support.h"
#include "sightings/testing/quiet_frontend.h"
#include "store/history_query.h"
#include "store/tests/temp_dir.h"

namespace quorrel::testing {
namespace {

QJsonObject Json(const std::string& payload) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}

std::array<uint8_t, 6> AddressBytes(const std::string& text) {
    std::array<uint8_t, 6> address{};
    for (size_t i = 0; i < 6; ++i)
        address[i] = uint8_t(std::stoi(text.substr(i * 3, 2), nullptr, 16));
    return address;
}

// A gateway as the programs build it, with the history beside the publishing.
struct Gateway {
    Gateway(const PublishOptions& options, const std::string& historyPath) {
        auto backend = std::make_unique<SimBackend>();
        sim = backend.get();
        pipeline.AttachScanners(std::make_unique<HidController>(std::move(backend)), listBox);
        tap = &AddPublishTap(pipeline, options);
        HistoryOptions history;
        history.path = historyPath;
        AddHistoryTap(pipeline, history);
        sim->Plug(SimScannerConfig(0, 0));
    }
    bool Ready() {
        return SpinUntil([&] {
            return listBox.Count() == 1 && tap->publisher().Status().state == LinkState::kConnected;
        });
    }
    void Hear(const std::string& address, const std::string& advHex, int times = 1) {
        for (int k = 0; k < times; ++k)
            sim->Inject("sim:scanner0", BuildScanReport(AddressBytes(address), -60, Hex(advHex)));
    }

    QuietFrontend frontend;
    SystemClock clock;
    SightingTable table;
    ListBoxModel listBox;
    Pipeline pipeline{frontend, clock, table};
    SimBackend* sim = nullptr;
    PublishTap* tap = nullptr;
};

constexpr char kButton[] = "3C:2E:F5:00:00:0B";
constexpr char kDoor1[] = "D0:00:00:00:00:01";
constexpr char kDoor2[] = "D0:00:00:00:00:02";

// Shelly BLU Button1 (BTHome): packet id, battery 100 %, the button's code.
std::string ButtonAdvert(int packet, int code) {
    char hex[96];
    std::snprintf(hex, sizeof hex, "020106 0a16d2fc 44 00%02x 0164 3a%02x 0a09534242542d30303243",
                  packet, code);
    return hex;
}

// SwitchBot contact sensor: open, 100 %, dark; the counts (entries, exits, presses) last.
std::string DoorAdvert(int counts) {
    char hex[64];
    std::snprintf(hex, sizeof hex, "0c163dfd 64 00 64 44 03 59 ff ff %02x", counts);
    return hex;
}

std::vector<std::string> Events(const std::vector<ReceivedMessage>& messages) {
    std::vector<std::string> events;
    for (const ReceivedMessage& message : messages) {
        const QJsonObject json = Json(message.payload);
        events.push_back(json["key"].toString().toStdString() + " " +
                         json["event_type"].toString().toStdString() + " " +
                         std::to_string(json["value"].toInt()) + " x" +
                         std::to_string(json["count"].toInt()) + (message.retained ? " R" : ""));
    }
    return events;
}

TEST(SensorEventsTest, EachNewPressOrCounterStepGoesOutOnceAndIsKept) {
    TestBroker broker{BrokerSetup{}};
    ASSERT_TRUE(broker.Start()) << broker.error();
    TestSubscriber::Setup setup;
    setup.port = broker.port();
    TestSubscriber subscriber{setup};
    ASSERT_TRUE(subscriber.Connect());
    TempDir dir;
    const std::string historyPath = dir.File("history.sqlite");
    PublishOptions options = LocalOptions(broker.port(), "hall");
    options.discoveryPrefix = "homeassistant";
    const std::string buttonEvents = "home/hall/BTtoMQTT/3C2EF500000B/event";
    const std::string door1Events = "home/hall/BTtoMQTT/D00000000001/event";
    const std::string door2Events = "home/hall/BTtoMQTT/D00000000002/event";
    {
        Gateway gateway(options, historyPath);
        ASSERT_TRUE(gateway.Ready());
        gateway.Hear(kButton, ButtonAdvert(1, 1), 3);  // one press, sent three times
        gateway.Hear(kDoor1, DoorAdvert(0x0E), 2);     // 14 presses: where it stands
        gateway.Hear(kDoor2, DoorAdvert(0x0E));
        gateway.Hear(kButton, ButtonAdvert(2, 1), 2);  // the same press again, a new packet
        gateway.Hear(kDoor1, DoorAdvert(0x0F), 3);     // one press, nothing else changed
        gateway.Hear(kDoor1, DoorAdvert(0x00), 2);     // one more, wrapping round
        gateway.Hear(kButton, ButtonAdvert(3, 2), 2);  // a double press
        gateway.Hear(kDoor2, DoorAdvert(0x0F));        // door 2's own press
        // With the main thread's event loop running, which carries the scanner's reports.
        for (const auto& [topic, count] :
             {std::pair{door2Events, 1}, {buttonEvents, 3}, {door1Events, 2}})
            ASSERT_TRUE(SpinUntil([&] { return subscriber.On(topic).size() >= size_t(count); }))
                << topic;
    }
    EXPECT_EQ(Events(subscriber.On(buttonEvents)),
              (std::vector<std::string>{"button press 1 x1", "button press 1 x1",
                                        "button double_press 2 x1"}));
    EXPECT_EQ(Events(subscriber.On(door1Events)),
              (std::vector<std::string>{"push_ct press 15 x1", "push_ct press 0 x1"}));
    EXPECT_EQ(Events(subscriber.On(door2Events)),
              (std::vector<std::string>{"push_ct press 15 x1"}));
    const QJsonObject first = Json(subscriber.On(buttonEvents)[0].payload);
    EXPECT_EQ(first["id"].toString(), QString::fromLatin1(kButton));
    EXPECT_EQ(first["model"].toString(), QStringLiteral("BLU Button1"));
    // The press is in the advertiser's own message too, where the gateways' users read it.
    EXPECT_EQ(Json(subscriber.On("home/hall/BTtoMQTT/3C2EF500000B")[0].payload)["button"].toInt(),
              1);

    // One event entity per key, announced once, reading its own key's events.
    const std::vector<ReceivedMessage> buttonConfig =
        subscriber.On("homeassistant/event/quorrel_3C2EF500000B/button/config");
    ASSERT_EQ(buttonConfig.size(), 1u);
    const QJsonObject config = Json(buttonConfig[0].payload);
    EXPECT_EQ(config["state_topic"].toString().toStdString(), buttonEvents);
    EXPECT_EQ(config["value_template"].toString(),
              QStringLiteral("{% if value_json.key == 'button' %}{{ value }}{% endif %}"));
    EXPECT_EQ(config["device_class"].toString(), QStringLiteral("button"));
    const QJsonArray types = config["event_types"].toArray();
    EXPECT_TRUE(types.contains(QStringLiteral("press")));
    EXPECT_TRUE(types.contains(QStringLiteral("double_press")));
    EXPECT_TRUE(types.contains(QStringLiteral("long_press")));
    EXPECT_EQ(config["device"].toObject()["identifiers"].toArray()[0].toString(),
              QStringLiteral("quorrel_3C2EF500000B"));
    EXPECT_EQ(subscriber.On("homeassistant/event/quorrel_D00000000001/push_ct/config").size(), 1u);
    EXPECT_EQ(subscriber.On("homeassistant/event/quorrel_D00000000002/push_ct/config").size(), 1u);

    // The configs stay at the broker for a Home Assistant that starts later; the events do not.
    TestSubscriber later{setup};
    ASSERT_TRUE(later.Connect());
    const std::string configTopic = "homeassistant/event/quorrel_3C2EF500000B/button/config";
    ASSERT_TRUE(SpinUntil([&] { return !later.On(configTopic).empty(); }));
    EXPECT_TRUE(later.On(configTopic)[0].retained);
    EXPECT_TRUE(later.On(buttonEvents).empty());

    // The history kept the same events, each as it came.
    Database db = OpenHistoryForReading(historyPath);
    std::vector<std::string> kept;
    for (const EventRow& row : ReadEventRows(db, HistoryPeriod{}, std::nullopt))
        kept.push_back(row.address + " " + row.key + " " + row.type + " " +
                       std::to_string(int(row.value)) + " x" + std::to_string(row.count));
    EXPECT_EQ(kept, (std::vector<std::string>{
                        "3C:2E:F5:00:00:0B button press 1 x1",
                        "3C:2E:F5:00:00:0B button press 1 x1",
                        "D0:00:00:00:00:01 push_ct press 15 x1",
                        "D0:00:00:00:00:01 push_ct press 0 x1",
                        "3C:2E:F5:00:00:0B button double_press 2 x1",
                        "D0:00:00:00:00:02 push_ct press 15 x1",
                    }));
}

}  // namespace
}  // namespace quorrel::testing
