// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/event_messages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "publish/advertiser_message.h"
#include "publish/topic_level.h"

namespace quorrel {

namespace {

// Builds the topic and JSON of a sensor event and the discovery config that lets Home Assistant
// read it. The config takes its state topic from EventTopic and filters on the "key" field that
// EventPayload writes, so topic, payload and config must change together. Nothing is kept between
// calls, and the JSON is written without line breaks or indentation.
std::string Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

std::string EventTopic(const PublishOptions& options, const std::string& address) {
    return AdvertiserTopic(options, address) + "/event";
}

std::string EventPayload(const AdvertiserReport& report, const SensorEvent& event) {
    QJsonObject json;
    json["id"] = QString::fromStdString(report.address);
    json["key"] = QString::fromLatin1(event.key);
    json["event_type"] = QString::fromLatin1(event.type);
    json["value"] = event.value;
    json["count"] = qint64(event.count);
    // Brand and model are null when unknown; the fields are then left out rather than sent empty.
    if (report.brand)
        json["brand"] = QString::fromUtf8(report.brand);
    if (report.model)
        json["model"] = QString::fromUtf8(report.model);
    return Compact(json);
}

OutgoingMessage EventDiscoveryMessage(const PublishOptions& options, const AdvertiserReport& report,
                                      const std::string& title, const char* key) {
    // The node comes from the address alone and serves as device identifier, unique_id prefix and
    // topic part, so the configs of all keys of one sensor land on one device, while a changed
    // address makes a new one.
    const std::string node = "quorrel_" + DiscoveryIdText(AddressTopicLevel(report.address));
    QJsonObject device;
    device["identifiers"] = QJsonArray{QString::fromStdString(node)};
    device["name"] = QString::fromStdString(title);
    if (report.brand)
        device["manufacturer"] = QString::fromUtf8(report.brand);
    if (report.model)
        device["model"] = QString::fromUtf8(report.model);
    QJsonArray types;
    for (const char* type : EventTypesOf(key))
        types.append(QString::fromLatin1(type));
    const QString keyText = QString::fromLatin1(key);
    QJsonObject json;
    json["name"] = QString::fromStdString(title + " ") + keyText;
    json["unique_id"] = QString::fromStdString(node + "_" + key + "_event");
    json["state_topic"] = QString::fromStdString(EventTopic(options, report.address));
    // One topic carries every key's events: each entity takes its own key's, and an empty
    // result is ignored.
    json["value_template"] = "{% if value_json.key == '" + keyText + "' %}{{ value }}{% endif %}";
    // Home Assistant accepts only the event types listed here, so EventTypesOf must cover each
    // type that EventPayload can send for this key.
    json["event_types"] = types;
    // A prefix match for numbered buttons such as button1, but an exact one for push_ct; other
    // keys get no device class.
    if (keyText.startsWith(QLatin1String("button")) || keyText == QLatin1String("push_ct"))
        json["device_class"] = "button";
    json["availability_topic"] = QString::fromStdString(GatewayStateTopic(options));
    json["device"] = device;
    const std::string topic =
        options.discoveryPrefix + "/event/" + node + "/" + DiscoveryIdText(key) + "/config";
    return {topic, Compact(json), true};
}

}  // namespace quorrel
