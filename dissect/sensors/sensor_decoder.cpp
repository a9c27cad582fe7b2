// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the sensor behind an advert: the manufacturer data, 16-bit service data and local
// name are taken from the advert's facts, each identifier is looked up in an index of the table
// built once, and the first row whose size, name and fixed bytes fit gives the readings.
// Nothing is allocated per advert once the reading's vectors have grown.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "dissect/sensors/format_decoders.h"
#include "dissect/sensors/sensor_table.h"

namespace quorrel {
namespace sensors {
namespace {

// Rows by carrier and identifier, and the rows that any company's data may be.
struct Index {
    std::vector<std::pair<uint32_t, uint16_t>> byId;  // (carrier << 16 | id, row), sorted
    std::vector<uint16_t> anyCompany;
};

uint32_t IndexKey(Carrier carrier, uint16_t id) {
    return uint32_t(carrier) << 16 | id;
}

const Index& TheIndex() {
    static const Index index = [] {
        Index built;
        const ModelRow* rows = Models();
        for (size_t k = 0; k < RowCount(); ++k) {
            if (rows[k].carrier == Carrier::kAnyCompany)
                built.anyCompany.push_back(uint16_t(k));
            else
                built.byId.emplace_back(IndexKey(rows[k].carrier, rows[k].id), uint16_t(k));
        }
        // Stable, so that rows under one identifier keep the table's order of trying.
        std::stable_sort(built.byId.begin(), built.byId.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return built;
    }();
    return index;
}

// The Fahrenheit twin of each Celsius key; static texts, as SensorValue keeps pointers.
const char* FahrenheitKey(const char* key) {
    // Most keys are no temperature: one look at their start says so.
    if (std::strncmp(key, "tempc", 5) != 0)
        return nullptr;
    static const char* const kPairs[][2] = {
        {"tempc", "tempf"},   {"tempc1", "tempf1"},       {"tempc2", "tempf2"},
        {"tempc3", "tempf3"}, {"tempc4", "tempf4"},       {"tempc5", "tempf5"},
        {"tempc6", "tempf6"}, {"tempc2_dp", "tempf2_dp"},
    };
    for (const auto& pair : kPairs) {
        if (std::strcmp(pair[0], key) == 0)
            return pair[1];
    }
    // A meat thermometer's alarms, a thermometer's highest and lowest of a period.
    static const char* const kAlarmsAndExtremes[][2] = {
        {"tempc1_alarm", "tempf1_alarm"},
        {"tempc2_alarm", "tempf2_alarm"},
        {"tempc3_alarm", "tempf3_alarm"},
        {"tempc4_alarm", "tempf4_alarm"},
        {"tempc1_alarm_low", "tempf1_alarm_low"},
        {"tempc2_alarm_low", "tempf2_alarm_low"},
        {"tempc3_alarm_low", "tempf3_alarm_low"},
        {"tempc4_alarm_low", "tempf4_alarm_low"},
        {"tempc_max", "tempf_max"},
        {"tempc_min", "tempf_min"},
    };
    for (const auto& pair : kAlarmsAndExtremes) {
        if (std::strcmp(pair[0], key) == 0)
            return pair[1];
    }
    return nullptr;
}

// The level in inches beside the one in centimetres.
const char* const kInchTwin[2] = {"lvl_cm", "lvl_in"};

bool IsPercent(const char* key) {
    switch (key[0]) {
        case 'h':
            return std::strcmp(key, "hum") == 0;
        case 'b':
            return std::strcmp(key, "batt") == 0;
        case 'm':
            return std::strcmp(key, "moi") == 0;
        default:
            return false;
    }
}

void Drop(SensorReading& out, const char* key, double number, const char* unit, uint8_t decimals,
          double low, double high) {
    char text[128];
    std::snprintf(text, sizeof text, "%s %.*f %s is outside %g..%g %s", key, int(decimals), number,
                  unit, low, high, unit);
    out.dropped.emplace_back(text);
}

bool NameStartsWith(const Payload& payload, const char* prefix) {
    const size_t length = std::strlen(prefix);
    return payload.name && payload.nameSize >= length &&
           std::memcmp(payload.name, prefix, length) == 0;
}

// The advert's service data under the row's UUID has the row's fixed bytes.
bool PairFits(const ModelRow& row, const Payload& payload) {
    for (int k = 0; k < payload.serviceDataCount; ++k) {
        const StructureBytes& service = payload.serviceData[k];
        if (service.size < 2 || (service.data[0] | service.data[1] << 8) != row.pairUuid)
            continue;
        bool fits = true;
        for (uint8_t f = 0; f < row.pairedCount && fits; ++f) {
            const FixedByte& fixed = row.paired[f];
            fits = size_t{fixed.offset} + 2 < service.size &&
                   (service.data[fixed.offset + 2] & fixed.mask) == fixed.value;
        }
        if (fits)
            return true;
    }
    return false;
}

bool Fits(const ModelRow& row, const Payload& payload) {
    if (row.frame != BeaconKind::kNone && payload.frame != row.frame)
        return false;
    if (payload.size < row.minSize || payload.size > row.maxSize)
        return false;
    if (row.namePrefix && !NameStartsWith(payload, row.namePrefix))
        return false;
    for (uint8_t k = 0; k < row.fixedCount; ++k) {
        const FixedByte& fixed = row.fixed[k];
        if (fixed.offset >= payload.size ||
            (payload.data[fixed.offset] & fixed.mask) != fixed.value)
            return false;
    }
    if (row.hasRange) {
        if (size_t{row.rangeOffset} + 2 > payload.size)
            return false;
        const unsigned number =
            payload.data[row.rangeOffset] << 8 | payload.data[row.rangeOffset + 1];
        if (number < row.rangeLow || number > row.rangeHigh)
            return false;
    }
    return row.pairedCount == 0 || PairFits(row, payload);
}

bool DecodeRow(const ModelRow& row, const Payload& payload, SensorReading& out) {
    if (!Fits(row, payload))
        return false;
    out.brand = row.brand;
    out.model = row.model;
    for (uint8_t k = 0; k < row.valueCount; ++k)
        AddValue(row.values[k], payload, out);
    if (row.format && !row.format(payload, out)) {
        out.Clear();
        return false;
    }
    return true;
}

bool DecodeById(Carrier carrier, uint16_t id, const Payload& payload, SensorReading& out) {
    const Index& index = TheIndex();
    const uint32_t key = IndexKey(carrier, id);
    auto it = std::lower_bound(index.byId.begin(), index.byId.end(), key,
                               [](const auto& entry, uint32_t k) { return entry.first < k; });
    for (; it != index.byId.end() && it->first == key; ++it) {
        if (DecodeRow(Models()[it->second], payload, out))
            return true;
    }
    return false;
}

bool DecodeAnyCompany(const Payload& payload, SensorReading& out) {
    for (uint16_t row : TheIndex().anyCompany) {
        if (DecodeRow(Models()[row], payload, out))
            return true;
    }
    return false;
}

// The pieces of an advert the rows are matched against, as its facts give them.
struct Parts {
    static constexpr int kMax = 4;
    const uint8_t* name = nullptr;
    size_t nameSize = 0;
    using Span = StructureBytes;
    Span manufacturer[kMax];
    int manufacturerCount = 0;
    Span serviceData[kMax];
    int serviceDataCount = 0;
};

void FindParts(const SensorAdvert& advert, Parts& parts) {
    const AdvertFacts& facts = *advert.facts;
    if (facts.HasName()) {
        const AdvertSpan name = facts.DataOf(facts.name);
        parts.name = advert.block + name.offset;
        parts.nameSize = name.size;
    }
    // The whole AD data of each structure: the rows count their payload from the identifier.
    auto span = [&](const AdvertData& entry) {
        const AdvertStructure& s = facts.structures[entry.structure];
        return Parts::Span{advert.block + s.DataOffset(), s.DataSize(), s.frame};
    };
    for (uint8_t k = 0; k < facts.serviceDataCount && parts.serviceDataCount < Parts::kMax; ++k) {
        if (facts.serviceData[k].type == 0x16)
            parts.serviceData[parts.serviceDataCount++] = span(facts.serviceData[k]);
    }
    for (uint8_t k = 0; k < facts.manufacturerDataCount && k < Parts::kMax; ++k)
        parts.manufacturer[parts.manufacturerCount++] = span(facts.manufacturerData[k]);
}

}  // namespace

void AddChecked(SensorReading& out, const char* key, double number, const char* unit,
                uint8_t decimals, bool isBool, double max) {
    if (!std::isfinite(number)) {
        // A floating-point reading can hold "not a number" or an infinity.
        char text[96];
        std::snprintf(text, sizeof text, "%s is not a number", key);
        out.dropped.emplace_back(text);
        return;
    }
    const char* fahrenheit = FahrenheitKey(key);
    if (fahrenheit) {
        const double high = max != 0 ? max : 150;
        if (!(number >= -100 && number <= high)) {
            Drop(out, key, number, unit, decimals, -100, high);
            return;
        }
    } else if (IsPercent(key) && !(number >= 0 && number <= 100)) {
        Drop(out, key, number, unit, decimals, 0, 100);
        return;
    } else if (max != 0 && !(number <= max)) {
        Drop(out, key, number, unit, decimals, 0, max);
        return;
    }
    SensorValue value;
    value.key = key;
    value.number = number;
    value.isBool = isBool;
    value.unit = unit;
    value.decimals = decimals;
    out.values.push_back(value);
    if (fahrenheit) {
        value.key = fahrenheit;
        value.unit = "°F";
        value.number = number * 9 / 5 + 32;
        value.decimals = uint8_t(decimals + 1);
        out.values.push_back(value);
    } else if (key[0] == 'l' && std::strcmp(key, kInchTwin[0]) == 0) {
        // Tank levels come in inches too, as the gateways publish them side by side.
        value.key = kInchTwin[1];
        value.unit = "in";
        value.number = number / 2.54;
        value.decimals = uint8_t(decimals + 1);
        out.values.push_back(value);
    }
}

void AddValue(const ValueLayout& layout, const Payload& payload, SensorReading& out) {
    if (layout.condMask &&
        (layout.condOffset >= payload.size ||
         (payload.data[layout.condOffset] & layout.condMask) != layout.condValue))
        return;
    ByteCursor cursor(payload.data, 0, payload.size);
    uint64_t raw = 0;
    if (!cursor.Skip(layout.offset) || !cursor.Read(layout.width, layout.order, raw))
        return;
    if (layout.mask)
        raw = (raw >> layout.shift) & layout.mask;
    int64_t number = layout.isSigned && !layout.mask ? SignExtend(raw, layout.width) : int64_t(raw);
    if (layout.hasInvalid && number == layout.invalid)
        return;
    double value = 0;
    switch (layout.transform) {
        case Transform::kNone:
            value = double(number);
            break;
        case Transform::kGoveePackedTemp:
            value = (raw & 0x800000) ? -double((raw & 0x7FFFFF) / 1000) : double(raw / 1000);
            break;
        case Transform::kGoveePackedHum:
            value = double((raw & 0x7FFFFF) % 1000);
            break;
        case Transform::kSignMagnitude: {
            const uint64_t top = uint64_t{1} << (layout.width * 8 - 1);
            value = (raw & top) ? -double(raw & (top - 1)) : double(raw);
            break;
        }
        case Transform::kDigits:
            value = double(raw / layout.divisor);
            if (layout.modulus)
                value = double((raw / layout.divisor) % layout.modulus);
            break;
        case Transform::kSignedDigits: {
            const uint64_t top = uint64_t{1} << (layout.width * 8 - 1);
            uint64_t digits = (raw & (top - 1)) / layout.divisor;
            if (layout.modulus)
                digits %= layout.modulus;
            value = (raw & top) ? -double(digits) : double(digits);
            break;
        }
        case Transform::kSwitchBotTemp: {
            const double magnitude = double(raw & 0x7F) + double((raw >> 8) & 0x0F) / 10;
            value = (raw & 0x80) ? magnitude : -magnitude;
            break;
        }
        case Transform::kRuuvi3Temp: {
            const double magnitude = double((raw >> 8) & 0x7F) + double(raw & 0xFF) / 100;
            value = (raw & 0x8000) ? -magnitude : magnitude;
            break;
        }
        case Transform::kMinutesSeconds:
            value = double((raw >> 8) * 60 + (raw & 0xFF));
            break;
        case Transform::kNonZero:
            value = raw != 0;
            break;
        case Transform::kFloat32: {
            const uint32_t bits = uint32_t(raw);
            float number32 = 0;
            std::memcpy(&number32, &bits, sizeof number32);
            value = double(number32);
            break;
        }
        case Transform::kEquals:
            value = raw == layout.divisor;
            break;
    }
    value = value * layout.scale + layout.add;
    AddChecked(out, layout.key, value, layout.unit, layout.decimals, layout.isBool, layout.max);
}

}  // namespace sensors

namespace sensors {
namespace {

// One service data or manufacturer data structure against the table.
bool DecodeSpan(const SensorAdvert& advert, const Parts& parts, bool serviceData,
                const Parts::Span& span, const SensorKeys* keys, SensorReading& out) {
    const char* name = reinterpret_cast<const char*>(parts.name);
    const uint16_t id = uint16_t(span.data[0] | span.data[1] << 8);
    const Payload payload{span.data + 2,         span.size - 2, name,
                          parts.nameSize,        span.frame,    parts.serviceData,
                          parts.serviceDataCount};
    if (serviceData) {
        bool found = false;
        if (id == 0xFE95)
            found = DecodeMiBeacon(advert, payload.data, payload.size, keys, out);
        else if (id == 0xFCD2)
            found = DecodeBthomeSensor(advert, payload.data, payload.size, keys, out);
        if (found)
            return true;
        out.Clear();
        return DecodeById(Carrier::kServiceData, id, payload, out);
    }
    return DecodeById(Carrier::kManufacturer, id, payload, out) ||
           DecodeAnyCompany(Payload{span.data, span.size, name, parts.nameSize, span.frame,
                                    parts.serviceData, parts.serviceDataCount},
                            out);
}

// Adds the values of a second structure of the same maker's advert (a SwitchBot outdoor
// meter sends its battery in service data and its readings in manufacturer data).
void Merge(const SensorReading& more, SensorReading& out) {
    for (const SensorValue& value : more.values) {
        bool known = false;
        for (const SensorValue& have : out.values)
            known |= std::strcmp(have.key, value.key) == 0;
        if (!known)
            out.values.push_back(value);
    }
    for (const std::string& reason : more.dropped)
        out.dropped.push_back(reason);
}

}  // namespace
}  // namespace sensors

namespace {
std::atomic<uint64_t> decoderRuns{0};
}  // namespace

uint64_t SensorDecoderRuns() {
    return decoderRuns.load(std::memory_order_relaxed);
}

bool DecodeSensor(const SensorAdvert& advert, const SensorKeys* keys, SensorReading& out) {
    using namespace sensors;
    out.Clear();
    if (!advert.facts || !advert.block)
        return false;
    decoderRuns.fetch_add(1, std::memory_order_relaxed);
    Parts parts;
    FindParts(advert, parts);
    // Service data first: it names its format by UUID, where manufacturer data may be
    // anyone's under a borrowed company identifier.
    struct Try {
        bool serviceData;
        const Parts::Span* span;
    };
    Try tries[Parts::kMax * 2];
    int count = 0;
    for (int k = 0; k < parts.serviceDataCount; ++k)
        tries[count++] = {true, &parts.serviceData[k]};
    // A beacon frame (an iBeacon beside a Teltonika EYE's readings) says less than a
    // sensor's own manufacturer data: it is tried after the others.
    for (int k = 0; k < parts.manufacturerCount; ++k) {
        if (parts.manufacturer[k].frame == BeaconKind::kNone)
            tries[count++] = {false, &parts.manufacturer[k]};
    }
    for (int k = 0; k < parts.manufacturerCount; ++k) {
        if (parts.manufacturer[k].frame != BeaconKind::kNone)
            tries[count++] = {false, &parts.manufacturer[k]};
    }
    int k = 0;
    for (; k < count; ++k) {
        if (DecodeSpan(advert, parts, tries[k].serviceData, *tries[k].span, keys, out))
            break;
        out.Clear();
    }
    if (k == count)
        return false;
    // Reused, so that merging allocates nothing once its vectors have grown.
    static thread_local SensorReading more;
    for (++k; k < count; ++k) {
        more.Clear();
        if (DecodeSpan(advert, parts, tries[k].serviceData, *tries[k].span, keys, more) &&
            more.brand && out.brand && std::strcmp(more.brand, out.brand) == 0)
            Merge(more, out);
    }
    return true;
}

size_t SensorModelCount() {
    return sensors::ModelCount() + FormatDecoderModelCount();
}

}  // namespace quorrel
