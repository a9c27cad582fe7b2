// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/sensors/reading_values.h"

#include <cmath>
#include <cstring>
#include <string>

#include <cstdio>

namespace quorrel {

namespace {

bool Has(const SensorReading& out, const char* key) {
    for (const SensorValue& value : out.values) {
        if (std::strcmp(value.key, key) == 0)
            return true;
    }
    return false;
}

// Percentages (humidity, battery, soil moisture) beyond 0..100 % come from a broken sensor
// or a misread advert; the number is kept for the dissection only.
bool IsPercentage(const char* unit) {
    return std::strcmp(unit, "%") == 0;
}

std::string Number(double number, uint8_t decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", int(decimals), number);
    return text;
}

}  // namespace

void AddReading(SensorReading& out, const char* key, double number, const char* unit,
                uint8_t decimals) {
    if (Has(out, key))
        return;
    if (!std::isfinite(number)) {
        out.dropped.push_back(std::string(key) + " is not a number");
        return;
    }
    if (IsPercentage(unit) && (number < 0 || number > 100)) {
        out.dropped.push_back(std::string(key) + " " + Number(number, decimals) +
                              " % is outside 0..100 %");
        return;
    }
    SensorValue& value = out.values.emplace_back();
    value.key = key;
    value.number = number;
    value.unit = unit;
    value.decimals = decimals;
}

void AddTemperature(SensorReading& out, double celsius, uint8_t decimals) {
    AddReading(out, "tempc", celsius, "°C", decimals);
    AddReading(out, "tempf", celsius * 1.8 + 32, "°F", decimals);
}

void AddFlag(SensorReading& out, const char* key, bool on) {
    if (Has(out, key))
        return;
    SensorValue& value = out.values.emplace_back();
    value.key = key;
    value.number = on ? 1 : 0;
    value.isBool = true;
}

}  // namespace quorrel
