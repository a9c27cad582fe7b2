// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/sensors/sensor_json.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace quorrel {

namespace {

// The number with its decimals, without the zeros that end the fraction: the format's
// resolution is what it carries, not a promise of trailing digits.
void PutNumber(JsonBuffer& out, double number, int decimals) {
    if (!std::isfinite(number)) {
        out.Literal("null");  // JSON has no NaN or infinity
        return;
    }
    char text[64];
    int length = std::snprintf(text, sizeof text, "%.*f", decimals, number);
    if (length <= 0 || size_t(length) >= sizeof text) {
        out.Literal("null");
        return;
    }
    if (std::strchr(text, '.')) {
        while (text[length - 1] == '0')
            --length;
        if (text[length - 1] == '.')
            --length;
    }
    // A small negative number rounded to zero is written "0", not "-0".
    if (length == 2 && text[0] == '-' && text[1] == '0') {
        out.Put('0');
        return;
    }
    out.Put(text, size_t(length));
}

void PutString(JsonBuffer& out, const char* text) {
    PutJsonString(out, text ? text : "");
}

}  // namespace

void AppendSensorJson(JsonBuffer& out, const SensorReading& reading) {
    if (!reading.Recognised())
        return;
    out.Literal("\"sensor\":{\"brand\":");
    PutString(out, reading.brand);
    out.Literal(",\"model\":");
    PutString(out, reading.model);
    if (reading.encrypted) {
        out.Literal(",\"encrypted\":true");
        if (reading.wrongKey)
            out.Literal(",\"wrongKey\":true");
    }
    if (!reading.values.empty()) {
        out.Literal(",\"values\":{");
        for (size_t k = 0; k < reading.values.size(); ++k) {
            const SensorValue& value = reading.values[k];
            if (k)
                out.Put(',');
            PutString(out, value.key);
            out.Put(':');
            if (value.isBool) {
                if (value.number != 0)
                    out.Literal("true");
                else
                    out.Literal("false");
            } else {
                PutNumber(out, value.number, value.decimals);
            }
        }
        out.Put('}');
    }
    if (!reading.dropped.empty()) {
        out.Literal(",\"dropped\":[");
        for (size_t k = 0; k < reading.dropped.size(); ++k) {
            if (k)
                out.Put(',');
            PutString(out, reading.dropped[k].c_str());
        }
        out.Put(']');
    }
    out.Put('}');
}

void AddSensorToReportJson(JsonBuffer& out, const SensorReading& reading) {
    const std::string_view text = out.view();
    if (!reading.Recognised() || text.size() < 2 || text.substr(text.size() - 2) != "}\n")
        return;
    out.Shrink(out.size() - 2);
    out.Put(',');
    AppendSensorJson(out, reading);
    out.Literal("}\n");
}

}  // namespace quorrel
