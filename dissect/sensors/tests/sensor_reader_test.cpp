// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces every consumer of reports shares to read sensors: the JSON of a reading, the
// reader with its keyring, and the JSON lines tap that writes the reading on either thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "decode/decoded_report.h"
#include "dissect/sensors/sensor_json.h"
#include "dissect/sensors/sensor_reader.h"
#include "dissect/sensors/tests/sensor_test_adverts.h"

namespace quorrel {
namespace {

std::string SensorJson(const SensorReading& reading) {
    JsonBuffer out;
    AppendSensorJson(out, reading);
    return std::string(out.view());
}

SensorReading OneValue(double number, uint8_t decimals, bool isBool = false) {
    SensorReading reading;
    reading.brand = "Maker";
    reading.model = "M1";
    SensorValue value;
    value.key = "tempc";
    value.number = number;
    value.decimals = decimals;
    value.isBool = isBool;
    reading.values.push_back(value);
    return reading;
}

TEST(SensorJson, NumbersCarryTheirDecimalsWithoutTrailingZeros) {
    struct Case {
        double number;
        uint8_t decimals;
        bool isBool;
        const char* json;
    };
    const Case cases[] = {
        {21.899999, 1, false, "21.9"}, {45.0, 2, false, "45"},    {1000.44, 2, false, "1000.44"},
        {-0.004, 3, false, "-0.004"},  {-0.04, 1, false, "0"},    {2.5, 0, false, "2"},
        {-23.4, 1, false, "-23.4"},    {1, 0, true, "true"},      {0, 0, true, "false"},
        {NAN, 1, false, "null"},       {1e300, 2, false, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(SensorJson(OneValue(c.number, c.decimals, c.isBool)),
                  std::string(R"("sensor":{"brand":"Maker","model":"M1","values":{"tempc":)") +
                      c.json + "}}");
    }
}

TEST(SensorJson, OnlyARecognisedReadingGetsAMemberAfterTheReportsOthers) {
    JsonBuffer line;
    line.Literal("{\"rssi\":-60}\n");
    AddSensorToReportJson(line, SensorReading());
    EXPECT_EQ(line.view(), "{\"rssi\":-60}\n");

    SensorReading reading = OneValue(21.5, 1);
    reading.dropped = {"hum 300 % is outside 0..100 %", "say \"why\""};
    AddSensorToReportJson(line, reading);
    EXPECT_EQ(line.view(),
              "{\"rssi\":-60,\"sensor\":{\"brand\":\"Maker\",\"model\":\"M1\",\"values\":"
              "{\"tempc\":21.5},\"dropped\":[\"hum 300 % is outside 0..100 %\",\"say "
              "\\\"why\\\"\"]}}\n");
}

// Two readers of one program (the JSON lines, the history) see the same adverts: a key that
// does not fit is said once for each advertiser, whichever reader finds out.
TEST(SensorReader, AWrongKeyIsSaidOncePerAdvertiserAcrossReaders) {
    std::vector<std::string> told;
    auto keyring = std::make_shared<SensorKeyring>(
        KeysOf("54:48:E6:8F:80:A5 231d39c1d7cc1ab1aee224cd096db933\n"
               "54:48:E6:8F:80:A6 231d39c1d7cc1ab1aee224cd096db933\n"),
        [&told](const std::string& address) { told.push_back(address); });
    SensorReader json(keyring);
    SensorReader history(keyring);
    const uint16_t kBthome = 0xFCD2;
    const TestAdvert a(kBthome, "41 a47266c95f73 00112233 78237214", "54:48:E6:8F:80:A5");
    const TestAdvert b(kBthome, "41 a47266c95f73 00112233 78237214", "54:48:E6:8F:80:A6");
    for (SensorReader* reader : {&json, &history, &json}) {
        for (const TestAdvert* advert : {&a, &b}) {
            const SensorAdvert view = advert->View();
            AdvertFacts facts;
            ReadAdvertFacts(view.block, view.size, facts);
            const SensorReading& reading = reader->Read(view.block, view.size, facts, view.address);
            EXPECT_TRUE(reading.encrypted);
            EXPECT_TRUE(reading.wrongKey);
            EXPECT_TRUE(reading.values.empty());
        }
    }
    EXPECT_EQ(told, (std::vector<std::string>{"54:48:E6:8F:80:A5", "54:48:E6:8F:80:A6"}));
}

// A scanner's report of a BTHome thermometer: the reading follows the report's members, the
// same on the feed's thread (decode) as on the tap's own (scan).
}  // namespace
}  // namespace quorrel

namespace quorrel {
namespace {

// An advertiser whose key does not fit is told of once; once the program forgot it, it is
// told of again when it comes back, and the keyring keeps nothing of it meanwhile.
TEST(SensorKeyring, AWrongKeyIsToldOncePerAdvertiserUntilItIsForgotten) {
    std::vector<std::string> told;
    SensorKeyring keyring(SensorKeys{},
                          [&told](const std::string& address) { told.push_back(address); });
    const uint8_t address[6] = {0xA4, 0xC1, 0x38, 0x12, 0x34, 0x56};
    keyring.NoteWrongKey(address);
    keyring.NoteWrongKey(address);
    EXPECT_EQ(told, std::vector<std::string>{"A4:C1:38:12:34:56"});
    keyring.Forget({"A4:C1:38:12:34:56", "not an address"});
    EXPECT_EQ(keyring.toldCount(), 0u);
    keyring.NoteWrongKey(address);
    EXPECT_EQ(told.size(), 2u);
}

}  // namespace
}  // namespace quorrel
