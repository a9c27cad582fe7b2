// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor decoders over one advert per model (and more where a format has cases of its
// own: negative temperatures, "not measured" markers, impossible readings). Each advert is
// either an example from the format's public documentation or built as that documentation
// lays the format out; docs/sensors.md names the sources.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "dissect/ad_dissector.h"
#include "dissect/sensors/sensor_reading.h"

namespace quorrel {
namespace {

std::vector<uint8_t> Hex(const char* text) {
    std::vector<uint8_t> bytes;
    for (const char* p = text; p[0] && p[1];) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        unsigned value = 0;
        std::sscanf(p, "%2x", &value);
        bytes.push_back(uint8_t(value));
        p += 2;
    }
    return bytes;
}

// The readings as "key=value" with the decimals the format carries, in order.
std::string ValuesText(const SensorReading& reading) {
    std::string text;
    for (const SensorValue& value : reading.values) {
        char number[64];
        if (value.isBool)
            std::snprintf(number, sizeof number, "%s", value.number != 0 ? "true" : "false");
        else
            std::snprintf(number, sizeof number, "%.*f", int(value.decimals), value.number);
        text += text.empty() ? "" : " ";
        text += std::string(value.key) + "=" + number;
    }
    return text;
}

struct Decoded {
    bool found = false;
    SensorReading reading;
};

Decoded Decode(const std::vector<uint8_t>& block) {
    Dissection dissection;
    DissectAdvData(block.data(), block.size(), dissection);
    SensorAdvert advert;
    advert.block = block.data();
    advert.size = block.size();
    advert.dissection = &dissection;
    Decoded decoded;
    decoded.found = DecodeSensor(advert, nullptr, decoded.reading);
    return decoded;
}

struct SensorCase {
    const char* name;
    const char* advert;  // the advertising data in hex
    const char* brand;
    const char* model;
    const char* values;
    const char* dropped;  // the reasons, joined by "; "
};

class SensorVectors : public testing::TestWithParam<SensorCase> {};

const SensorCase kCases[] = {
    // Xiaomi LYWSD03MMC, ATC1441 firmware.
    {"Atc1441", "020106 10161a18a4c138112233 00e8 2e 5a 0b8c 12", "Xiaomi", "LYWSD03MMC_ATC",
     "tempc=23.2 tempf=73.76 hum=46 batt=90 volt=2.956", ""},
    {"Atc1441Negative", "10161a18a4c138112233 ff9c 50 64 0c1c 01", "Xiaomi", "LYWSD03MMC_ATC",
     "tempc=-10.0 tempf=14.00 hum=80 batt=100 volt=3.100", ""},
    // Xiaomi LYWSD03MMC, pvvx firmware's custom format.
    {"Pvvx", "020106 12161a18332211 38c1a4 0809 9411 8c0b 5a 12 05", "Xiaomi", "LYWSD03MMC_PVVX",
     "tempc=23.12 tempf=73.616 hum=45.00 volt=2.956 batt=90", ""},
    {"PvvxImpossibleHumidity", "12161a18332211 38c1a4 0809 3075 8c0b 5a 12 05", "Xiaomi",
     "LYWSD03MMC_PVVX", "tempc=23.12 tempf=73.616 volt=2.956 batt=90",
     "hum 300.00 % is outside 0..100 %"},
    // Govee H5075: 0x03519E = 217502, 21.7 °C and 50.2 %; the top bit marks a negative one.
    {"GoveeH5075", "020106 0d0947564835303735 5f31323334 09ff88ec0003519e6400", "Govee", "H5075",
     "tempc=21.7 tempf=71.06 hum=50.2 batt=100", ""},
    {"GoveeH5075Negative", "0d0947564835303735 5f31323334 09ff88ec0080d0cb3c00", "Govee", "H5075",
     "tempc=-5.3 tempf=22.46 hum=45.1 batt=60", ""},
    // Ruuvi data format 5: the documentation's valid, maximum and minimum examples.
    {"Ruuvi5", "020106 1bff9904 0512fc5394c37c0004fffc040cac364200cdcbb8334c884f", "Ruuvi",
     "RuuviTag_RAWv2",
     "tempc=24.300 tempf=75.7400 hum=53.49 pres=1000.44 accx=0.004 accy=-0.004 accz=1.036 "
     "volt=2.977 tx=4 mov=66 seq=205",
     ""},
    {"Ruuvi5Maximum", "1bff9904 057ffffffefffe7fff7fff7fffffdefefffecbb8334c884f", "Ruuvi",
     "RuuviTag_RAWv2",
     "pres=1155.34 accx=32.767 accy=32.767 accz=32.767 volt=3.646 tx=20 mov=254 seq=65534",
     "tempc 163.835 °C is outside -100..150 °C; hum 163.84 % is outside 0..100 %"},
    {"Ruuvi5Minimum", "1bff9904 058001000000008001800180010000000000cbb8334c884f", "Ruuvi",
     "RuuviTag_RAWv2",
     "hum=0.00 pres=500.00 accx=-32.767 accy=-32.767 accz=-32.767 volt=1.600 tx=-40 mov=0 "
     "seq=0",
     "tempc -163.835 °C is outside -100..150 °C"},
    {"Ruuvi5NothingMeasured", "1bff9904 058000ffffffff800080008000ffffffffffffffffffffff", "Ruuvi",
     "RuuviTag_RAWv2", "", ""},
};

std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : "; ") + text;
    return joined;
}

TEST_P(SensorVectors, GivesTheDocumentedValues) {
    const SensorCase& c = GetParam();
    const Decoded decoded = Decode(Hex(c.advert));
    ASSERT_TRUE(decoded.found);
    EXPECT_STREQ(decoded.reading.brand, c.brand);
    EXPECT_STREQ(decoded.reading.model, c.model);
    EXPECT_EQ(ValuesText(decoded.reading), c.values);
    EXPECT_EQ(Joined(decoded.reading.dropped), c.dropped);
}

INSTANTIATE_TEST_SUITE_P(Models, SensorVectors, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every value of `part` is one of `whole`'s, with the same number.
void ExpectValuesAmong(const SensorReading& part, const SensorReading& whole, const char* name) {
    for (const SensorValue& value : part.values) {
        bool among = false;
        for (const SensorValue& known : whole.values)
            among |= std::string(known.key) == value.key && known.number == value.number;
        EXPECT_TRUE(among) << name << ": " << value.key << "=" << value.number;
    }
}

// A cut advert gives no value, or only the values the whole one gives: never one read from
// past its end or from the wrong place. Both the block and the sensor's own structure are
// cut, the latter with its length byte saying so, as a sender of a shorter payload would.
TEST(SensorTruncation, CutAdvertsGiveNoWrongValue) {
    for (const SensorCase& c : kCases) {
        const std::vector<uint8_t> whole = Hex(c.advert);
        const Decoded full = Decode(whole);
        for (size_t size = 0; size < whole.size(); ++size) {
            // The block's heap copy is exactly `size` long, so that a read past it is seen
            // by the sanitizers.
            const Decoded cut = Decode(std::vector<uint8_t>(whole.begin(), whole.begin() + size));
            if (cut.found && std::string(cut.reading.model) == c.model)
                ExpectValuesAmong(cut.reading, full.reading, c.name);
        }
        // The last structure is the sensor's in every case.
        Dissection dissection;
        DissectAdvData(whole.data(), whole.size(), dissection);
        const size_t start = dissection.structures.back().offset;
        for (size_t length = 0; start + 1 + length < whole.size(); ++length) {
            std::vector<uint8_t> shorter(whole.begin(), whole.begin() + start + 1 + length);
            shorter[start] = uint8_t(length);
            const Decoded cut = Decode(shorter);
            if (cut.found && std::string(cut.reading.model) == c.model)
                ExpectValuesAmong(cut.reading, full.reading, c.name);
        }
    }
}

TEST(SensorDecoder, OtherAdvertsAreNoSensor) {
    const char* const kAdverts[] = {
        "",
        "020106",
        "020106 0303aafe 1116aafe 10f8 03676f6f676c6500",  // Eddystone-URL
        "05ff9904 0512",                                   // Ruuvi too short for format 5
        "1bff9904 0612fc5394c37c0004fffc040cac364200cdcbb8334c884f",  // unknown format byte
        "09ff8aec0003519e6400",                                       // another company
    };
    for (const char* advert : kAdverts) {
        const Decoded decoded = Decode(Hex(advert));
        EXPECT_FALSE(decoded.found) << advert;
        EXPECT_FALSE(decoded.reading.Recognised()) << advert;
        EXPECT_TRUE(decoded.reading.values.empty()) << advert;
    }
}

TEST(SensorDecoder, ModelsAreCountedFromTheTable) {
    std::set<std::string> models;
    for (const SensorCase& c : kCases)
        models.insert(std::string(c.brand) + " " + c.model);
    EXPECT_GE(SensorModelCount(), models.size());
}

}  // namespace
}  // namespace quorrel
