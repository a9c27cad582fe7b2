// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/advertiser_message.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cmath>
#include <cstring>

#include "publish/hex.h"
#include "sightings/distance_text.h"

namespace quorrel {

namespace {

// Advertisers send whatever bytes they like; invalid UTF-8 becomes U+FFFD, trailing zero
// padding is dropped, so the JSON is always valid.
QString TextOf(const std::string& bytes) {
    size_t end = bytes.find('\0');
    return QString::fromUtf8(bytes.data(),
                             qsizetype(end == std::string::npos ? bytes.size() : end));
}

QString HexOf(const std::string& bytes) {
    return QString::fromStdString(LowerHex(bytes));
}

std::string Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

void AddBeacon(const BeaconIdentity& beacon, QJsonObject& json) {
    json["uuid"] = QString::fromStdString(UuidText(beacon.uuid));
    json["major"] = beacon.major;
    json["minor"] = beacon.minor;
}

// The number as the format carries it: 21.7, not the 21.700000000000003 that a scale gives.
double Rounded(const SensorValue& value) {
    const double scale = std::pow(10.0, value.decimals);
    return std::round(value.number * scale) / scale;
}

void AddSensor(const AdvertiserReport& report, QJsonObject& json) {
    if (!report.model)
        return;
    json["brand"] = QString::fromUtf8(report.brand ? report.brand : "");
    json["model"] = QString::fromUtf8(report.model);
    for (const SensorValue& value : report.values) {
        if (!PayloadCarriesValue(value))
            continue;
        const QString key = QString::fromLatin1(value.key);
        if (value.isBool)
            json[key] = value.number != 0;
        else
            json[key] = Rounded(value);
    }
}

// The fields a gateway message has of its own, whatever the advertiser is. ("state" is not
// among them: only the away message has it, and a toothbrush's "state" is the convention's.)
const char* const kGatewayKeys[] = {"id",          "rssi",
                                    "name",        "manufacturerdata",
                                    "servicedata", "servicedatauuid",
                                    "txpower",     "distance",
                                    "count",       "remark",
                                    "uuid",        "major",
                                    "minor",       "scanner",
                                    "brand",       "model"};

}  // namespace

bool PayloadCarriesValue(const SensorValue& value) {
    for (const char* key : kGatewayKeys) {
        if (std::strcmp(key, value.key) == 0)
            return false;
    }
    return true;
}

std::string AdvertiserTopic(const PublishOptions& options, const std::string& address) {
    return options.prefix + "/" + options.gateway + "/BTtoMQTT/" + AddressTopicLevel(address);
}

std::string GatewayStateTopic(const PublishOptions& options) {
    if (!options.stateTopic.empty())
        return options.stateTopic;
    return options.prefix + "/" + options.gateway + "/LWT";
}

std::string DisplayName(const AdvertiserReport& report, const AdFields& fields) {
    const std::string& name = fields.name ? *fields.name : report.knownName;
    return TextOf(name).toStdString();
}

std::string AdvertiserPayload(const AdvertiserReport& report, const AdFields& fields) {
    QJsonObject json;
    json["id"] = TextOf(report.address);
    json["rssi"] = report.rssi;
    std::string name = DisplayName(report, fields);
    if (!name.empty())
        json["name"] = QString::fromStdString(name);
    if (fields.manufacturerData)
        json["manufacturerdata"] = HexOf(*fields.manufacturerData);
    if (fields.serviceData) {
        json["servicedata"] = HexOf(*fields.serviceData);
        json["servicedatauuid"] = QString::fromStdString(fields.serviceDataUuid);
    }
    if (fields.txPower)
        json["txpower"] = *fields.txPower;
    else if (fields.beacon)
        json["txpower"] = fields.beacon->measuredPower;
    json["distance"] = RssiToDistance(report.rssi);
    json["count"] = report.count;
    if (!report.remark.empty())
        json["remark"] = TextOf(report.remark);
    if (fields.beacon)
        AddBeacon(*fields.beacon, json);
    json["scanner"] = TextOf(report.scanner);
    AddSensor(report, json);
    return Compact(json);
}

std::string AwayPayload(const std::string& address) {
    QJsonObject json;
    json["id"] = TextOf(address);
    json["state"] = "offline";
    return Compact(json);
}

OutgoingMessage DiscoveryMessage(const PublishOptions& options, const std::string& address,
                                 const std::string& title) {
    const std::string level = AddressTopicLevel(address);
    const std::string node = "quorrel_" + DiscoveryIdText(options.gateway);
    const std::string object = DiscoveryIdText(level) + "_rssi";
    QJsonObject device;
    device["identifiers"] = QJsonArray{QString::fromStdString("quorrel_" + DiscoveryIdText(level))};
    device["name"] = QString::fromStdString(title);
    QJsonObject json;
    json["name"] = QString::fromStdString(title + " RSSI");
    json["unique_id"] = QString::fromStdString(node + "_" + object);
    // The attributes are the advertiser's own messages. The topic is taken as a value: a
    // reference into the object would be moved by the insertion it is assigned to.
    const QString stateTopic = QString::fromStdString(AdvertiserTopic(options, address));
    json["state_topic"] = stateTopic;
    json["json_attributes_topic"] = stateTopic;
    // The away message has no RSSI: the sensor then shows unknown rather than a template error.
    json["value_template"] = "{{ value_json.rssi | default(None) }}";
    json["unit_of_measurement"] = "dBm";
    json["device_class"] = "signal_strength";
    json["state_class"] = "measurement";
    json["availability_topic"] = QString::fromStdString(GatewayStateTopic(options));
    json["expire_after"] = qint64(std::llround(double(options.throttle.awayUs) / 1e6));
    json["device"] = device;
    std::string topic = options.discoveryPrefix + "/sensor/" + node + "/" + object + "/config";
    return {topic, Compact(json), true};
}

}  // namespace quorrel
