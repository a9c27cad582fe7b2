// SPDX-License-Identifier: GPL-3.0-or-later
// BTtoMQTT messages back into scan reports: what a gateway's message says comes back as the
// same fields, and what carries no sighting makes no report.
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
    std::string problem;
    auto reports = ScanReportsFromGatewayJson(payload, problem);
    ASSERT_TRUE(problem.empty()) << problem;
    ASSERT_EQ(reports.size(), 1u);
    DecodedReport decoded(reports[0].data(), reports[0].size());
    ASSERT_TRUE(decoded.IsScan());
    EXPECT_EQ(decoded.frame.addressText, "6B:CD:FE:4D:AB:10");
    EXPECT_EQ(decoded.frame.rssi, -67);
    AdFields fields = ReadAdFields(decoded.AdvData(), decoded.AdvDataSize());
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
        {R"({"id":"6BCDFE4DAB10","rssi":-50})", true},
        {R"(["6B:CD:FE:4D:AB:10",-50])", true},
        {"online", true},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_TRUE(ScanReportsFromGatewayJson(c.payload, problem).empty()) << c.payload;
        EXPECT_EQ(!problem.empty(), c.problem) << c.payload;
    }
}

}  // namespace
}  // namespace quorrel
