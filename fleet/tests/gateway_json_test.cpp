// SPDX-License-Identifier: GPL-3.0-or-later
// BTtoMQTT messages back into scan reports: what a gateway's message says comes back as the
// same fields, what carries no sighting makes no report, and a field no advertiser or radio
// can give refuses the message instead of becoming a value in the table.
#include <gtest/gtest.h>

#include "decode/decoded_report.h"
#include "fleet/gateway_json.h"
#include "publish/ad_fields.h"

namespace quorrel {
namespace {

TEST(GatewayJson, RebuildsTheFieldsTheMessageCarries) {
    const std::string payload =
        R"({"id":"6B:CD:FE:4D:AB:10","rssi":-67,"name":"Thermo","manufacturerdata":"4c000215aa",)"
        R"("servicedata":"00112233","servicedatauuid":"0xfeaa","txpower":-8,"distance":2.1,)"
        R"("scanner":"/dev/hidraw0"})";
    GatewayJsonReading reading = ReadGatewayJson(payload);
    ASSERT_TRUE(reading.problem.empty()) << reading.problem;
    ASSERT_EQ(reading.reports.size(), 1u);
    DecodedReport decoded(reading.reports[0].data(), reading.reports[0].size());
    ASSERT_TRUE(decoded.IsScan());
    EXPECT_EQ(decoded.frame.addressText, "6B:CD:FE:4D:AB:10");
    EXPECT_EQ(decoded.frame.rssi, -67);
    AdFields fields = ReadAdFields(decoded.Facts(), decoded.AdvData());
    EXPECT_EQ(fields.name, "Thermo");
    EXPECT_EQ(fields.manufacturerData, std::string("\x4c\x00\x02\x15\xaa", 5));
    EXPECT_EQ(fields.serviceData, std::string("\x00\x11\x22\x33", 4));
    EXPECT_EQ(fields.serviceDataUuid, "0xfeaa");
    EXPECT_EQ(fields.txPower, -8);
}

TEST(GatewayJson, NoSightingNoReport) {
    struct Case {
        const char* payload;
        bool problem;
    } cases[] = {
        {R"({"id":"6B:CD:FE:4D:AB:10","state":"offline"})", false},
        {R"({"id":"6B:CD:FE:4D:AB:10","name":"no rssi"})", false},
        {R"({"id":"6B:CD:FE:4D:AB:10","rssi":null})", false},
        {R"({"id":"6BCDFE4DAB10","rssi":-50})", true},
        {R"(["6B:CD:FE:4D:AB:10",-50])", true},
        {"online", true},
    };
    for (const Case& c : cases) {
        GatewayJsonReading reading = ReadGatewayJson(c.payload);
        EXPECT_TRUE(reading.reports.empty()) << c.payload;
        EXPECT_EQ(!reading.problem.empty(), c.problem) << c.payload;
    }
}

// The values at the edges of what the sources give are taken; one step beyond, a wrong type
// or a length no AD structure holds refuses the whole message, and what cannot be parsed at
// all is told apart from what was read and is impossible.
TEST(GatewayJson, RefusesWhatNoAdvertiserOrRadioGives) {
    const std::string id = R"({"id":"6B:CD:FE:4D:AB:10",)";
    const std::string nested = std::string(4000, '[') + std::string(4000, ']');
    struct Case {
        std::string fields;   // after the id
        const char* problem;  // empty: taken
        bool unreadable = false;
    } cases[] = {
        {R"("rssi":-127})", ""},
        {R"("rssi":20})", ""},
        {R"("rssi":-61.0})", ""},
        {R"("rssi":-60,"txpower":127,"name":null})", ""},
        {R"("rssi":-60,"deep":)" + nested + "}", ""},
        {R"("rssi":1e308})", "\"rssi\" is no whole number of dBm from -127 to 20"},
        {R"("rssi":"x"})", "\"rssi\" is no whole number"},
        {R"("rssi":-128})", "\"rssi\" is no whole number"},
        {R"("rssi":21})", "\"rssi\" is no whole number"},
        {R"("rssi":127})", "\"rssi\" is no whole number"},
        {R"("rssi":-61.5})", "\"rssi\" is no whole number"},
        {R"("rssi":-9223372036854775809})", "\"rssi\" is no whole number"},
        {R"("rssi":18446744073709551615})", "\"rssi\" is no whole number"},
        {R"("rssi":[-60]})", "\"rssi\" is no whole number"},
        {R"("rssi":-60,"txpower":128})", "\"txpower\" is no whole number"},
        {R"("rssi":-60,"txpower":"-8"})", "\"txpower\" is no whole number"},
        {R"("rssi":-60,"name":5})", "\"name\" is no text"},
        {R"("rssi":-60,"name":")" + std::string(249, 'n') + R"("})", "248 bytes"},
        {R"("rssi":-60,"manufacturerdata":"4c0"})", "no hex text"},
        {R"("rssi":-60,"manufacturerdata":"zz"})", "no hex text"},
        {R"("rssi":-60,"manufacturerdata":")" + std::string(510, 'a') + R"("})",
         "holds 255 bytes, more than an AD structure holds (254)"},
        {R"("rssi":-60,"servicedata":"00","servicedatauuid":"0xfea"})", "no UUID"},
        {R"("rssi":-60,"servicedata":")" + std::string(506, 'a') + R"(","servicedatauuid":"feaa"})",
         "longer than an AD structure holds"},
        {"\"rssi\":-60,\"name\":\"K\xfc"
         "che\"}",
         "not a JSON object", true},
        {R"("rssi":-60,"name":")" + std::string(17000, 'n') + R"("})", "more than the 16384", true},
        {R"("rssi":-60)", "not a JSON object", true},
    };
    for (const Case& c : cases) {
        GatewayJsonReading reading = ReadGatewayJson(id + c.fields);
        const std::string shown = c.fields.substr(0, 60);
        if (*c.problem == '\0') {
            EXPECT_EQ(reading.problem, "") << shown;
            EXPECT_EQ(reading.reports.size(), 1u) << shown;
            continue;
        }
        EXPECT_NE(reading.problem.find(c.problem), std::string::npos)
            << shown << ": " << reading.problem;
        EXPECT_EQ(reading.unreadable, c.unreadable) << shown;
        EXPECT_TRUE(reading.reports.empty()) << shown;
    }
}

}  // namespace
}  // namespace quorrel
