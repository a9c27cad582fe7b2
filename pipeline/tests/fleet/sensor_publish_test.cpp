// SPDX-License-Identifier: GPL-3.0-or-later
// Sensor values on their way from a scanner to a real mosquitto: a gateway's pipeline with a
// simulated scanner that hears the test's adverts, watched by a subscriber of the test's own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "decode/scan_report_builder.h"
#include "decode/testing/hex_bytes.h"
#include "device/device_list_box.h"
#include "device/sim_backend.h"
#include "dissect/sensors/sensor_reader.h"
#include "pipeline/pipeline.h"
#include "pipeline/publish_wiring.h"
#include "publish/testing/test_broker.h"
#include "publish/testing/test_subscriber.h"
#include "publish/tests/publish_test_support.h"
#include "sightings/testing/quiet_frontend.h"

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

// The keys file where a program looks for it at its start, in a folder of the test's own.
class KeysFolder {
public:
    KeysFolder() {
        char folder[] = "/tmp/quorrel-publish-keys-XXXXXX";
        folder_ = ::mkdtemp(folder) ? folder : "";
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        saved_ = saved ? std::optional<std::string>(saved) : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        ::mkdir((folder_ + "/Quorrel").c_str(), 0700);
    }
    ~KeysFolder() {
        ::unlink(path().c_str());
        ::rmdir((folder_ + "/Quorrel").c_str());
        ::rmdir(folder_.c_str());
        if (saved_)
            ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    std::string path() const { return folder_ + "/Quorrel/keys.conf"; }
    void Write(const std::string& text, mode_t mode) {
        std::ofstream(path()) << text;
        ::chmod(path().c_str(), mode);
    }

private:
    std::string folder_;
    std::optional<std::string> saved_;
};

// A gateway as the programs build it: the pipeline with the keys of the default keys file,
// one simulated scanner that hears only what the test gives it, and the publishing tap.
struct Gateway {
    explicit Gateway(const PublishOptions& options) {
        // A program loads the keys once and says what is wrong with the file itself; the
        // publisher says nothing of the file.
        SensorKeys keys = LoadDefaultSensorKeys(keysProblem);
        pipeline.feed().SetSensorKeys(
            std::make_shared<SensorKeyring>(std::move(keys), SensorKeyring::WrongKeyNotice()));
        auto backend = std::make_unique<SimBackend>();
        sim = backend.get();
        pipeline.AttachScanners(std::make_unique<HidController>(std::move(backend)), listBox);
        tap = &AddPublishTap(pipeline, options);
        QObject::connect(&tap->publisher(), &Publisher::LogMessage,
                         [this](const QString& text) { log << text; });
        sim->Plug(SimScannerConfig(0, 0));
    }
    // The log lines other than the broker link's own.
    QStringList Said() const {
        QStringList said;
        for (const QString& line : log) {
            if (!line.startsWith("MQTT: "))
                said << line;
        }
        return said;
    }
    bool Ready() {
        return SpinUntil([&] {
            return listBox.Count() == 1 && tap->publisher().Status().state == LinkState::kConnected;
        });
    }
    void Hear(const std::string& address, int rssi, const std::string& advHex) {
        sim->Inject("sim:scanner0", BuildScanReport(AddressBytes(address), rssi, Hex(advHex)));
    }

    QuietFrontend frontend;
    SystemClock clock;
    SightingTable table;
    ListBoxModel listBox;
    Pipeline pipeline{frontend, clock, table};
    SimBackend* sim = nullptr;
    PublishTap* tap = nullptr;
    QStringList log;
    std::string keysProblem;  // what the program says of the keys file
};

constexpr char kAtc[] = "A4:C1:38:11:22:33";
constexpr char kGovee[] = "A4:C1:38:AA:BB:CC";
constexpr char kDoor[] = "3C:2E:F5:00:00:01";
constexpr char kBthome[] = "11:22:33:44:55:66";
constexpr char kEncrypted[] = "54:48:E6:8F:80:A5";
// Xiaomi LYWSD03MMC on the ATC1441 firmware: 23.2 °C, 46 %, 90 %, 2.956 V.
constexpr char kAtcAdvert[] = "020106 10161a18a4c138112233 00e8 2e 5a 0b8c 12";
// Govee H5075 named GVH5075_1234: 21.7 °C, 50.2 %, battery 100 %.
constexpr char kGoveeAdvert[] = "020106 0d0947564835303735 5f31323334 09ff88ec0003519e6400";
// Shelly BLU Door/Window (BTHome): battery 100 %, 0 lx, window open.
constexpr char kDoorAdvert[] =
    "020106 1116d2fc 44000f016405000000 2d013f0000 0a09 534244572d30303243";
// bthome.io's encryption example: 25.06 °C and 50.55 % under its key.
constexpr char kEncryptedAdvert[] = "020106 1216d2fc 41a47266c95f730011223378237214";
constexpr char kEncryptionKey[] = "231d39c1d7cc1ab1aee224cd096db932";

class SensorPublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        broker = std::make_unique<TestBroker>(BrokerSetup{});
        ASSERT_TRUE(broker->Start()) << broker->error();
        subscriber = std::make_unique<TestSubscriber>(TestSubscriber::Setup{broker->port()});
        ASSERT_TRUE(subscriber->Connect());
    }
    PublishOptions Options(const std::string& gateway) {
        PublishOptions options = LocalOptions(broker->port(), gateway);
        options.discoveryPrefix = "homeassistant";
        return options;
    }
    // Waits with the main thread's event loop running, which carries the scanner's reports.
    bool WaitForCount(const std::string& topic, size_t count) {
        return SpinUntil([&] { return subscriber->On(topic).size() >= count; });
    }
    // The value entities' configs received so far, by topic (the RSSI sensors left out).
    std::map<std::string, ReceivedMessage> ValueConfigs() {
        std::map<std::string, ReceivedMessage> configs;
        for (const ReceivedMessage& message : subscriber->All()) {
            const std::string& topic = message.topic;
            if (topic.rfind("homeassistant/", 0) == 0 && topic.find("_rssi/") == std::string::npos)
                configs.emplace(topic, message);
        }
        return configs;
    }

    KeysFolder keys;
    std::unique_ptr<TestBroker> broker;
    std::unique_ptr<TestSubscriber> subscriber;
};

TEST_F(SensorPublishTest, ValuesGoOutUnderTheirKeysWithOneEntityEach) {
    keys.Write(std::string(kEncrypted) + " " + kEncryptionKey + "\n", 0600);
    Gateway gateway(Options("porch"));
    ASSERT_TRUE(gateway.Ready());
    gateway.Hear(kAtc, -60, kAtcAdvert);
    gateway.Hear(kGovee, -61, kGoveeAdvert);
    gateway.Hear(kDoor, -62, kDoorAdvert);
    gateway.Hear(kEncrypted, -63, kEncryptedAdvert);
    // A plain BTHome sensor whose battery is first heard in its second advert.
    gateway.Hear(kBthome, -64, "020106 0a16d2fc 4002ca0903bf13");
    const std::string atcTopic = "home/porch/BTtoMQTT/A4C138112233";
    const std::string bthomeTopic = "home/porch/BTtoMQTT/112233445566";
    ASSERT_TRUE(WaitForCount(bthomeTopic, 1));
    gateway.Hear(kBthome, -64, "020106 0c16d2fc 40016402ca0903bf13");
    ASSERT_TRUE(WaitForCount(bthomeTopic, 2));
    // The same sensor with new values: published again, announced no more.
    gateway.Hear(kAtc, -60, "020106 10161a18a4c138112233 ff9c 50 64 0c1c 01");
    ASSERT_TRUE(WaitForCount(atcTopic, 2));
    for (const char* topic :
         {"home/porch/BTtoMQTT/A4C138AABBCC", "home/porch/BTtoMQTT/3C2EF5000001",
          "home/porch/BTtoMQTT/5448E68F80A5"})
        ASSERT_TRUE(WaitForCount(topic, 1)) << topic;

    // The state payloads: maker, model and values, numbers with the decimals of the format.
    const std::string atc = subscriber->On(atcTopic)[0].payload;
    for (const char* field : {"\"brand\":\"Xiaomi\"", "\"model\":\"LYWSD03MMC_ATC\"",
                              "\"tempc\":23.2", "\"tempf\":73.76", "\"hum\":46", "\"batt\":90",
                              "\"volt\":2.956", "\"id\":\"A4:C1:38:11:22:33\"", "\"rssi\":-60"})
        EXPECT_NE(atc.find(field), std::string::npos) << field << " in " << atc;
    EXPECT_EQ(Json(subscriber->On(atcTopic)[1].payload)["tempc"].toDouble(), -10.0);
    const QJsonObject govee = Json(subscriber->On("home/porch/BTtoMQTT/A4C138AABBCC")[0].payload);
    EXPECT_EQ(govee["brand"].toString(), "Govee");
    EXPECT_EQ(govee["model"].toString(), "H5075");
    EXPECT_EQ(govee["name"].toString(), "GVH5075_1234");
    EXPECT_EQ(govee["tempc"].toDouble(), 21.7);
    EXPECT_EQ(govee["tempf"].toDouble(), 71.06);
    EXPECT_EQ(govee["hum"].toDouble(), 50.2);
    EXPECT_EQ(govee["batt"].toDouble(), 100);
    const std::string door = subscriber->On("home/porch/BTtoMQTT/3C2EF5000001")[0].payload;
    EXPECT_NE(door.find("\"open\":true"), std::string::npos) << door;
    EXPECT_EQ(Json(door)["model"].toString(), "BLU Door/Window");
    const QJsonObject decrypted =
        Json(subscriber->On("home/porch/BTtoMQTT/5448E68F80A5")[0].payload);
    EXPECT_EQ(decrypted["tempc"].toDouble(), 25.06);
    EXPECT_EQ(decrypted["hum"].toDouble(), 50.55);

    // The discovery configs: exactly one per value (no Fahrenheit twin), each with its class.
    struct Entity {
        std::string topic;
        const char* deviceClass;
        const char* unit;        // empty: none
        const char* stateClass;  // empty: none
    };
    const Entity expected[] = {
        {"sensor/quorrel_A4C138112233/tempc", "temperature", "°C", "measurement"},
        {"sensor/quorrel_A4C138112233/hum", "humidity", "%", "measurement"},
        {"sensor/quorrel_A4C138112233/batt", "battery", "%", "measurement"},
        {"sensor/quorrel_A4C138112233/volt", "voltage", "V", "measurement"},
        {"sensor/quorrel_A4C138AABBCC/tempc", "temperature", "°C", "measurement"},
        {"sensor/quorrel_A4C138AABBCC/hum", "humidity", "%", "measurement"},
        {"sensor/quorrel_A4C138AABBCC/batt", "battery", "%", "measurement"},
        {"sensor/quorrel_3C2EF5000001/batt", "battery", "%", "measurement"},
        {"sensor/quorrel_3C2EF5000001/lux", "illuminance", "lx", "measurement"},
        {"sensor/quorrel_3C2EF5000001/packet", "", "", ""},
        {"sensor/quorrel_3C2EF5000001/rot", "", "°", "measurement"},
        {"binary_sensor/quorrel_3C2EF5000001/open", "opening", "", ""},
        {"sensor/quorrel_5448E68F80A5/tempc", "temperature", "°C", "measurement"},
        {"sensor/quorrel_5448E68F80A5/hum", "humidity", "%", "measurement"},
        {"sensor/quorrel_112233445566/tempc", "temperature", "°C", "measurement"},
        {"sensor/quorrel_112233445566/hum", "humidity", "%", "measurement"},
        {"sensor/quorrel_112233445566/batt", "battery", "%", "measurement"},
    };
    std::set<std::string> expectedTopics;
    for (const Entity& entity : expected)
        expectedTopics.insert("homeassistant/" + entity.topic + "/config");
    std::set<std::string> topics;
    size_t configCount = 0;
    for (const ReceivedMessage& message : subscriber->All()) {
        if (message.topic.rfind("homeassistant/", 0) == 0 &&
            message.topic.find("_rssi/") == std::string::npos) {
            topics.insert(message.topic);
            ++configCount;
        }
    }
    EXPECT_EQ(topics, expectedTopics);
    EXPECT_EQ(configCount, expectedTopics.size()) << "each entity is announced once";

    const std::map<std::string, ReceivedMessage> configs = ValueConfigs();
    for (const Entity& entity : expected) {
        const std::string topic = "homeassistant/" + entity.topic + "/config";
        auto found = configs.find(topic);
        ASSERT_NE(found, configs.end()) << topic;
        const QJsonObject config = Json(found->second.payload);
        const std::string level = entity.topic.substr(entity.topic.find("quorrel_") + 8, 12);
        const std::string key = entity.topic.substr(entity.topic.rfind('/') + 1);
        EXPECT_EQ(config["device_class"].toString().toStdString(), entity.deviceClass) << topic;
        EXPECT_EQ(config["unit_of_measurement"].toString().toStdString(), entity.unit) << topic;
        EXPECT_EQ(config["state_class"].toString().toStdString(), entity.stateClass) << topic;
        EXPECT_EQ(config["state_topic"].toString().toStdString(), "home/porch/BTtoMQTT/" + level);
        EXPECT_EQ(config["unique_id"].toString().toStdString(), "quorrel_" + level + "_" + key);
        EXPECT_TRUE(config["value_template"].toString().contains(
            QString::fromStdString("value_json." + key)))
            << topic;
        EXPECT_EQ(config["availability_topic"].toString(), "home/porch/LWT");
        const QJsonObject device = config["device"].toObject();
        EXPECT_EQ(device["identifiers"].toArray().first().toString().toStdString(),
                  "quorrel_" + level);
        EXPECT_FALSE(device["manufacturer"].toString().isEmpty()) << topic;
        EXPECT_FALSE(device["model"].toString().isEmpty()) << topic;
    }
    const QJsonObject open =
        Json(configs.at("homeassistant/binary_sensor/quorrel_3C2EF5000001/open/config").payload);
    EXPECT_EQ(open["payload_on"].toString(), "ON");
    EXPECT_EQ(open["payload_off"].toString(), "OFF");
    EXPECT_EQ(open["device"].toObject()["manufacturer"].toString(), "Shelly");
    EXPECT_EQ(open["device"].toObject()["name"].toString(), "SBDW-002C");
    // The Govee's entities sit on the device of its RSSI sensor.
    auto rssi = subscriber->On("homeassistant/sensor/quorrel_porch/A4C138AABBCC_rssi/config");
    ASSERT_EQ(rssi.size(), 1u);
    EXPECT_EQ(
        Json(rssi[0].payload)["device"].toObject()["identifiers"],
        Json(configs.at("homeassistant/sensor/quorrel_A4C138AABBCC/tempc/config").payload)["device"]
            .toObject()["identifiers"]);
    EXPECT_TRUE(gateway.Said().isEmpty()) << gateway.Said().join("\n").toStdString();
    // The configs stay at the broker for a Home Assistant that starts later.
    TestSubscriber late({broker->port(), "homeassistant/+/+/+/config"});
    ASSERT_TRUE(late.Connect());
    ASSERT_TRUE(late.WaitFor([&](const std::vector<ReceivedMessage>& messages) {
        return messages.size() >= expectedTopics.size();
    }));
    for (const ReceivedMessage& message : late.All())
        EXPECT_TRUE(message.retained) << message.topic;
}

// Without a usable key an encrypted sensor's values stay unpublished, and the user reads why:
// in the publisher's log once per advertiser for a wrong key, and once, where the program
// loads the keys, for a keys file that others may read (the publisher does not say it again).
TEST_F(SensorPublishTest, KeyProblemsAreSaidOnceAndPublishNoValues) {
    struct Case {
        const char* gateway;
        const char* key;
        mode_t mode;
        QStringList said;  // by the publisher
        std::string keysProblem;
    };
    const Case cases[] = {
        {"wrongkey",
         "00000000000000000000000000000000",
         0600,
         {"the key of 54:48:E6:8F:80:A5 in the keys file does not verify its adverts (a wrong "
          "key?); its values are not published"},
         ""},
        {"openkeys",
         kEncryptionKey,
         0644,
         {},
         "the keys file " + keys.path() +
             " is open to other users (mode 0644); make it private with: chmod 600 " + keys.path() +
             "; encrypted sensors stay without values"},
    };
    for (const Case& c : cases) {
        keys.Write(std::string(kEncrypted) + " " + c.key + "\n", c.mode);
        Gateway gateway(Options(c.gateway));
        ASSERT_TRUE(gateway.Ready());
        gateway.Hear(kEncrypted, -60, kEncryptedAdvert);
        gateway.Hear(kEncrypted, -80, kEncryptedAdvert);  // far enough to be published again
        const std::string topic = std::string("home/") + c.gateway + "/BTtoMQTT/5448E68F80A5";
        ASSERT_TRUE(WaitForCount(topic, 2)) << c.gateway;
        SpinFor(100);  // the log lines cross to this thread
        EXPECT_EQ(gateway.Said(), c.said) << c.gateway;
        EXPECT_EQ(gateway.keysProblem, c.keysProblem) << c.gateway;
        const QJsonObject json = Json(subscriber->On(topic)[1].payload);
        EXPECT_EQ(json["brand"].toString(), "BTHome") << c.gateway;
        EXPECT_FALSE(json.contains("tempc")) << c.gateway;
    }
    EXPECT_TRUE(ValueConfigs().empty());
}

}  // namespace
}  // namespace quorrel::testing
