// SPDX-License-Identifier: GPL-3.0-or-later
// Topics and JSON as subscribers of BLE gateways read them.
#include "publish/advertiser_message.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace quorrel {
namespace {

QJsonObject Parse(const std::string& payload) {
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(payload), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << payload;
    return document.object();
}

TEST(AdvertiserMessage, TopicLevels) {
    PublishOptions options;
    options.gateway = "kitchen";
    EXPECT_EQ(AdvertiserTopic(options, "6B:CD:FE:4D:AB:10"), "home/kitchen/BTtoMQTT/6BCDFE4DAB10");
    EXPECT_EQ(GatewayStateTopic(options), "home/kitchen/LWT");
    // Address fields the scanner sent oddly must not become wildcards or new levels.
    EXPECT_EQ(AddressTopicLevel("A+B#C/D E\x01"), "A_B_C_D_E_");
    EXPECT_EQ(AddressTopicLevel(":"), "_");
}

TEST(AdvertiserMessage, PayloadFieldsWherePresent) {
    AdvertiserReport report;
    report.address = "6B:CD:FE:4D:AB:10";
    report.rssi = -60;
    report.count = 7;
    report.knownName = "fromtable";
    report.remark = "[IBEACON] UUID:x ";
    report.scanner = "scanner 1";
    AdFields fields;
    fields.manufacturerData = std::string("\x4c\x00\xff", 3);
    fields.serviceData = std::string("\x01", 1);
    fields.serviceDataUuid = "0xfeaa";
    fields.beacon = BeaconIdentity{{0x00, 0x11}, 1, 2, -59};

    QJsonObject json = Parse(AdvertiserPayload(report, fields));
    EXPECT_EQ(json["id"].toString(), "6B:CD:FE:4D:AB:10");
    EXPECT_EQ(json["rssi"].toInt(), -60);
    EXPECT_EQ(json["name"].toString(), "fromtable");
    EXPECT_EQ(json["manufacturerdata"].toString(), "4c00ff");
    EXPECT_EQ(json["servicedata"].toString(), "01");
    EXPECT_EQ(json["servicedatauuid"].toString(), "0xfeaa");
    EXPECT_EQ(json["txpower"].toInt(), -59);  // the beacon's, for want of a TX power field
    EXPECT_DOUBLE_EQ(json["distance"].toDouble(), 2.51);
    EXPECT_EQ(json["count"].toInt(), 7);
    EXPECT_EQ(json["remark"].toString(), "[IBEACON] UUID:x ");
    EXPECT_EQ(json["uuid"].toString(), "00110000-0000-0000-0000-000000000000");
    EXPECT_EQ(json["major"].toInt(), 1);
    EXPECT_EQ(json["minor"].toInt(), 2);
    EXPECT_EQ(json["scanner"].toString(), "scanner 1");

    // Without any of the optional fields, none of their keys appear.
    QJsonObject bare = Parse(AdvertiserPayload(AdvertiserReport{"AA", -40}, AdFields{}));
    for (const char* key : {"name", "manufacturerdata", "servicedata", "servicedatauuid", "txpower",
                            "remark", "uuid", "major", "minor"})
        EXPECT_FALSE(bare.contains(key)) << key;
}

TEST(AdvertiserMessage, NameBytesThatAreNotUtf8StillMakeJson) {
    AdvertiserReport report;
    report.address = "AA";
    AdFields fields;
    fields.name = std::string("ab\xff\xfe\"\\\x01\0\0", 9);
    QJsonObject json = Parse(AdvertiserPayload(report, fields));
    EXPECT_EQ(json["name"].toString(), QString::fromUtf8("ab\xef\xbf\xbd\xef\xbf\xbd\"\\\x01"));
}

TEST(AdvertiserMessage, DiscoveryConfig) {
    PublishOptions options;
    options.gateway = "hall.local";
    options.discoveryPrefix = "homeassistant";
    OutgoingMessage message = DiscoveryMessage(options, "6B:CD:FE:4D:AB:10", "Thermo");
    EXPECT_EQ(message.topic, "homeassistant/sensor/quorrel_hall_local/6BCDFE4DAB10_rssi/config");
    EXPECT_TRUE(message.retain);
    QJsonObject json = Parse(message.payload);
    EXPECT_EQ(json["state_topic"].toString(), "home/hall.local/BTtoMQTT/6BCDFE4DAB10");
    EXPECT_EQ(json["availability_topic"].toString(), "home/hall.local/LWT");
    EXPECT_EQ(json["unique_id"].toString(), "quorrel_hall_local_6BCDFE4DAB10_rssi");
    EXPECT_EQ(json["expire_after"].toInt(), 120);
}

// A sensor's values join the gateway's fields, rounded to the decimals their format carries,
// but never take the place of a gateway field (an Eddystone TLM's "count" is its own, not the
// reports'), and a value-less sensor still says its maker and model.
TEST(AdvertiserMessage, SensorValuesBesideTheGatewayFields) {
    AdvertiserReport report;
    report.address = "6B:CD:FE:4D:AB:10";
    report.count = 7;
    report.brand = "Google";
    report.model = "Eddystone TLM";
    report.values = {{"tempc", 21.700000000000003, false, "°C", 1},
                     {"volt", 2.9559999, false, "V", 3},
                     {"count", 1234, false, "", 0},
                     {"open", 1, true, "", 0}};
    const std::string payload = AdvertiserPayload(report, AdFields{});
    for (const char* field : {"\"tempc\":21.7,", "\"volt\":2.956}", "\"count\":7,",
                              "\"open\":true,", "\"brand\":\"Google\""})
        EXPECT_NE(payload.find(field), std::string::npos) << field << " in " << payload;

    report.values.clear();  // encrypted, no key
    const QJsonObject json = Parse(AdvertiserPayload(report, AdFields{}));
    EXPECT_EQ(json["model"].toString(), "Eddystone TLM");
    EXPECT_FALSE(json.contains("tempc"));
}

}  // namespace
}  // namespace quorrel
