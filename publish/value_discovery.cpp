// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/value_discovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstring>

#include "publish/topic_level.h"

namespace quorrel {

namespace {

// How Home Assistant is to show a value of the convention's key. The device classes are
// Home Assistant's; the unit always comes from the value itself.
struct ValueClass {
    const char* key;
    const char* label;        // the entity's name after the device's
    const char* deviceClass;  // empty for none
    const char* stateClass;   // empty: "measurement" when the value has a unit or a class
};

const ValueClass kNumberClasses[] = {
    {"tempc", "Temperature", "temperature", ""},
    {"tempc2_dp", "Dew point", "temperature", ""},
    {"hum", "Humidity", "humidity", ""},
    {"batt", "Battery", "battery", ""},
    {"volt", "Voltage", "voltage", ""},
    {"pres", "Pressure", "pressure", ""},
    {"lux", "Illuminance", "illuminance", ""},
    {"co2", "CO2", "carbon_dioxide", ""},
    {"pm25", "PM2.5", "pm25", ""},
    {"pm10", "PM10", "pm10", ""},
    {"tvoc", "VOC", "volatile_organic_compounds", ""},
    {"weight", "Weight", "weight", ""},
    {"moi", "Moisture", "moisture", ""},
    {"fer", "Conductivity", "conductivity", ""},
    {"energy", "Energy", "energy", "total_increasing"},
    {"power", "Power", "power", ""},
    {"current", "Current", "current", ""},
    {"tx", "TX power", "signal_strength", ""},
    {"lvl_cm", "Level", "distance", ""},
    {"duration", "Duration", "duration", ""},
    {"time", "Uptime", "duration", ""},
    {"impedance", "Impedance", "", ""},
    {"for", "Formaldehyde", "", ""},
    {"uvi", "UV index", "", "measurement"},
    {"position", "Position", "", ""},
    {"button", "Button", "", ""},
    {"packet", "Packet", "", ""},
    {"counter", "Count", "", ""},
    {"rot", "Rotation", "", ""},
    {"distance_mm", "Distance", "distance", ""},
    {"distance_m", "Distance", "distance", ""},
    {"speed", "Speed", "speed", ""},
    {"volume", "Volume", "volume", ""},
    {"volume_storage", "Volume stored", "volume_storage", ""},
    {"volume_flow_rate", "Flow", "volume_flow_rate", ""},
    {"gas", "Gas", "gas", "total_increasing"},
    {"water", "Water", "water", "total_increasing"},
    {"precipitation", "Precipitation", "precipitation", ""},
    {"tilt", "Tilt", "", ""},
    {"level", "Tank level", "", ""},
    {"status", "Status", "", ""},
    {"serial", "Serial number", "", ""},
    {"modeltype", "Model type", "", ""},
    {"x_axis", "Acceleration X", "", ""},
    {"y_axis", "Acceleration Y", "", ""},
    {"z_axis", "Acceleration Z", "", ""},
    {"pitch", "Pitch", "", ""},
    {"roll", "Roll", "", ""},
    {"shake", "Shakes", "", ""},
    {"act_bpm", "Heart rate", "", ""},
};

const ValueClass kFlagClasses[] = {
    {"open", "Open", "opening", ""},
    {"motion", "Motion", "motion", ""},
    {"presence", "Presence", "occupancy", ""},
    {"smoke", "Smoke", "smoke", ""},
    {"moving", "Moving", "moving", ""},
    {"lowbatt", "Battery low", "battery", ""},
    {"battery_charging", "Charging", "battery_charging", ""},
    {"carbon_monoxide", "Carbon monoxide", "carbon_monoxide", ""},
    {"cold", "Cold", "cold", ""},
    {"connectivity", "Connectivity", "connectivity", ""},
    {"garage_door", "Garage door", "garage_door", ""},
    {"gas_detected", "Gas", "gas", ""},
    {"heat", "Heat", "heat", ""},
    {"light", "Light", "light", ""},
    {"unlocked", "Lock", "lock", ""},
    {"moisture", "Moisture", "moisture", ""},
    {"occupancy", "Occupancy", "occupancy", ""},
    {"plug", "Plug", "plug", ""},
    {"on", "Power", "power", ""},
    {"problem", "Problem", "problem", ""},
    {"running", "Running", "running", ""},
    {"safety", "Safety", "safety", ""},
    {"sound", "Sound", "sound", ""},
    {"tamper", "Tamper", "tamper", ""},
    {"vibration", "Vibration", "vibration", ""},
    {"leak", "Leak", "moisture", ""},
    {"magnet", "Magnet", "", ""},
    {"wake", "Awake", "", ""},
};

bool StartsWith(const char* text, const char* start) {
    return std::strncmp(text, start, std::strlen(start)) == 0;
}

// The class of the value's key; a numbered probe ("tempc3") is a temperature too. A key
// without a class of its own is shown under its key, without a device class.
template <size_t N>
const ValueClass* Find(const ValueClass (&classes)[N], const char* key) {
    for (const ValueClass& known : classes) {
        if (std::strcmp(known.key, key) == 0)
            return &known;
    }
    return nullptr;
}

ValueClass ClassOf(const SensorValue& value) {
    if (const ValueClass* known =
            value.isBool ? Find(kFlagClasses, value.key) : Find(kNumberClasses, value.key))
        return *known;
    if (!value.isBool && StartsWith(value.key, "tempc"))
        return {value.key, "Temperature", "temperature", ""};
    return {value.key, value.key, "", ""};
}

std::string Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Only a message that carries the value sets the entity: the template gives nothing for the
// others (a scan response, the away message), which Home Assistant ignores.
QString ValueTemplate(const SensorValue& value) {
    const QString field = "value_json." + QString::fromLatin1(value.key);
    const QString state = value.isBool ? "'ON' if " + field + " else 'OFF'" : field;
    return "{% if " + field + " is defined %}{{ " + state + " }}{% endif %}";
}

}  // namespace

bool AnnouncesValue(const SensorValue& value) {
    return PayloadCarriesValue(value) && !StartsWith(value.key, "tempf") &&
           std::strcmp(value.key, "lvl_in") != 0;
}

OutgoingMessage ValueDiscoveryMessage(const PublishOptions& options, const AdvertiserReport& report,
                                      const std::string& title, const SensorValue& value) {
    const std::string level = DiscoveryIdText(AddressTopicLevel(report.address));
    const std::string node = "quorrel_" + level;
    const ValueClass valueClass = ClassOf(value);
    QJsonObject device;
    device["identifiers"] = QJsonArray{QString::fromStdString(node)};
    device["name"] = QString::fromStdString(title);
    if (report.brand)
        device["manufacturer"] = QString::fromUtf8(report.brand);
    if (report.model)
        device["model"] = QString::fromUtf8(report.model);
    QJsonObject json;
    json["name"] = QString::fromStdString(title + " " + valueClass.label);
    json["unique_id"] = QString::fromStdString(node + "_" + value.key);
    json["state_topic"] = QString::fromStdString(AdvertiserTopic(options, report.address));
    json["value_template"] = ValueTemplate(value);
    if (valueClass.deviceClass[0] != '\0')
        json["device_class"] = valueClass.deviceClass;
    if (value.isBool) {
        json["payload_on"] = "ON";
        json["payload_off"] = "OFF";
    } else {
        if (value.unit[0] != '\0')
            json["unit_of_measurement"] = QString::fromUtf8(value.unit);
        if (valueClass.stateClass[0] != '\0')
            json["state_class"] = valueClass.stateClass;
        else if (value.unit[0] != '\0' || valueClass.deviceClass[0] != '\0')
            json["state_class"] = "measurement";
    }
    json["availability_topic"] = QString::fromStdString(GatewayStateTopic(options));
    json["expire_after"] = qint64(std::llround(double(options.throttle.awayUs) / 1e6));
    json["device"] = device;
    const char* component = value.isBool ? "binary_sensor" : "sensor";
    std::string topic = options.discoveryPrefix + "/" + component + "/" + node + "/" +
                        DiscoveryIdText(value.key) + "/config";
    return {topic, Compact(json), true};
}

}  // namespace quorrel
