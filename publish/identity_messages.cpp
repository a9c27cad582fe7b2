// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/identity_messages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "decode/utc_text.h"
#include "publish/advertiser_message.h"
#include "publish/topic_level.h"

namespace quorrel {

namespace {

// Builds the topics, payloads and Home Assistant configs of known identities and their alerts. The
// topics nest: presence and alert states hang below the identity's topic, which hangs below the
// gateway's. The discovery configs call the same topic functions, so a changed layout reaches both
// sides, but the retained configs must then be sent again. An alert is known throughout by its
// index in the identity's list, and nothing is kept between calls.
std::string Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string QuorrelTopic(const PublishOptions& options) {
    return options.prefix + "/" + options.gateway + "/quorrel";
}

// One Home Assistant device per identity, shared by every gateway that knows it.
QJsonObject IdentityDevice(const KnownIdentity& identity) {
    QJsonObject device;
    // The identifier holds no gateway name, which is what merges the devices of several gateways
    // into one; a renamed identity becomes a new device.
    device["identifiers"] =
        QJsonArray{QString::fromStdString("quorrel_known_" + DiscoveryIdText(identity.name))};
    device["name"] = Text(identity.name);
    return device;
}

// The entities are the gateway's: two gateways that know the same device each say what they
// hear, under ids of their own.
std::string EntityId(const PublishOptions& options, const KnownIdentity& identity) {
    return "quorrel_" + DiscoveryIdText(options.gateway) + "_known_" +
           DiscoveryIdText(identity.name);
}

// Rounds to the value's own number of decimals, halves away from zero: 21.4567 with one decimal is
// scaled to 214.567, rounded to 215 and returned as 21.5.
double Rounded(const SensorValue& value) {
    const double scale = std::pow(10.0, value.decimals);
    return std::round(value.number * scale) / scale;
}

}  // namespace

std::string IdentityTopic(const PublishOptions& options, const std::string& name) {
    return QuorrelTopic(options) + "/devices/" + AddressTopicLevel(name);
}

std::string PresenceTopic(const PublishOptions& options, const std::string& name) {
    return IdentityTopic(options, name) + "/presence";
}

// The rule's index, not its text, is in the topic, so reordering or removing alerts gives the
// topics of the later ones another meaning.
std::string AlertStateTopic(const PublishOptions& options, const std::string& name, size_t rule) {
    return IdentityTopic(options, name) + "/alerts/" + std::to_string(rule);
}

std::string AlertsTopic(const PublishOptions& options) {
    return QuorrelTopic(options) + "/alerts";
}

std::string IdentityPayload(const std::string& name, const AdvertiserReport& report) {
    QJsonObject json;
    json["identity"] = Text(name);
    json["id"] = Text(report.address);
    json["rssi"] = report.rssi;
    json["time"] = QString::fromStdString(UtcMillisecondsText(report.arrivalUs));
    if (report.model)
        json["model"] = QString::fromUtf8(report.model);
    for (const SensorValue& value : report.values) {
        // Values that PayloadCarriesValue turns down leave no trace in the message, not even a
        // null.
        if (!PayloadCarriesValue(value))
            continue;
        const QString key = QString::fromLatin1(value.key);
        // The first value of a key wins, and a value whose key equals a field already set above,
        // such as "rssi", cannot overwrite it.
        if (!json.contains(key))
            json[key] = value.isBool ? QJsonValue(value.number != 0) : QJsonValue(Rounded(value));
    }
    return Compact(json);
}

std::string AlertPayload(const KnownIdentity& identity, const PublishedAlert& alert) {
    QJsonObject json;
    json["device"] = Text(identity.name);
    // An index past the end of the list gives an empty alert text, so the message still goes out
    // with its state and time.
    json["alert"] = alert.rule < identity.alerts.size() ? Text(identity.alerts[alert.rule]) : "";
    // Lower case here, in the message about a start or an end; the binary sensor's config expects
    // "ON" and "OFF" on the alert's state topic instead.
    json["state"] = alert.started ? "on" : "off";
    json["time"] = QString::fromStdString(UtcMillisecondsText(alert.atUs));
    // JSON has no NaN or infinity, so such a value is left out, as is one that was never set.
    if (alert.value && std::isfinite(*alert.value))
        json["value"] = *alert.value;
    if (!alert.address.empty())
        json["address"] = Text(alert.address);
    return Compact(json);
}

OutgoingMessage TrackerDiscoveryMessage(const PublishOptions& options,
                                        const KnownIdentity& identity) {
    const std::string id = EntityId(options, identity);
    QJsonObject json;
    json["name"] = Text(identity.name);
    json["unique_id"] = QString::fromStdString(id + "_tracker");
    json["state_topic"] = QString::fromStdString(PresenceTopic(options, identity.name));
    // These two texts must match what is published on the presence topic letter for letter, or the
    // tracker does not change state.
    json["payload_home"] = "home";
    json["payload_not_home"] = "not_home";
    json["source_type"] = "bluetooth_le";
    // The tracker shows the fields of IdentityPayload as its attributes, so a field added there
    // appears in Home Assistant without a change here.
    json["json_attributes_topic"] = QString::fromStdString(IdentityTopic(options, identity.name));
    json["availability_topic"] = QString::fromStdString(GatewayStateTopic(options));
    json["device"] = IdentityDevice(identity);
    return {options.discoveryPrefix + "/device_tracker/" + id + "/tracker/config", Compact(json),
            true};
}

// The rule must be below identity.alerts.size(), since its text is read by index for the entity's
// name. The same index goes into the state topic, the unique_id and the config topic, so rule 0 is
// "alert_0" in both ids.
OutgoingMessage AlertDiscoveryMessage(const PublishOptions& options, const KnownIdentity& identity,
                                      size_t rule) {
    const std::string id = EntityId(options, identity);
    const std::string object = "alert_" + std::to_string(rule);
    QJsonObject json;
    json["name"] = Text(identity.name + " " + identity.alerts[rule]);
    json["unique_id"] = QString::fromStdString(id + "_" + object);
    json["state_topic"] = QString::fromStdString(AlertStateTopic(options, identity.name, rule));
    json["payload_on"] = "ON";
    json["payload_off"] = "OFF";
    json["availability_topic"] = QString::fromStdString(GatewayStateTopic(options));
    json["device"] = IdentityDevice(identity);
    return {options.discoveryPrefix + "/binary_sensor/" + id + "/" + object + "/config",
            Compact(json), true};
}

}  // namespace quorrel
