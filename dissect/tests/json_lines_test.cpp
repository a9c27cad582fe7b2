// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON Lines rendering: each line parses as JSON with the documented members, the
// field tree nests as the dissection's depths say, and text from the air cannot break it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dissect/ad_dissector.h"
#include "dissect/json_lines.h"
#include "dissect/tests/tree_text.h"

namespace quorrel::test {
namespace {

// Renders one advert to a JSON line and parses it back, so the tests check the decoded members and
// not the exact spelling of the text. The helper dissects the bytes, appends the report to an
// empty string, and hands the parsed object to the caller; text that is not valid JSON makes the
// parse throw and fails the test. The three tests cover a nested beacon, awkward text with a
// structure cut short, and a lone length byte.
nlohmann::json RenderOne(const std::vector<uint8_t>& block, const JsonReportHeader& header) {
    Dissection dissection;
    DissectAdvData(block.data(), block.size(), dissection);
    std::string line;
    AppendReportJson(line, header, block.data(), block.size(), dissection);
    // The first newline must also be the last character, so a raw newline inside a value would
    // fail here.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one object per line";
    return nlohmann::json::parse(line);
}

TEST(JsonLines, ReportWithNestedFields) {
    JsonReportHeader header;
    header.timeUs = 1781666940123456;  // 2026-06-17T03:29:00.123456Z
    header.scanner = "Scanner 1";
    header.address = "6B:CD:FE:4D:AB:10";
    header.rssi = -67;
    nlohmann::json report =
        RenderOne(Hex("0201061aff4c000215ecb0583ad71b43d2a4fdd5367063032d17030005c8"), header);

    EXPECT_EQ(report["time"], "2026-06-17T03:29:00.123456Z");
    EXPECT_EQ(report["scanner"], "Scanner 1");
    EXPECT_EQ(report["address"], "6B:CD:FE:4D:AB:10");
    EXPECT_EQ(report["rssi"], -67);
    EXPECT_EQ(report["data"], "0201061aff4c000215ecb0583ad71b43d2a4fdd5367063032d17030005c8");
    nlohmann::json& structures = report["structures"];
    ASSERT_EQ(structures.size(), 2u);
    EXPECT_EQ(structures[0]["type"], 1);
    EXPECT_EQ(structures[0]["name"], "Flags");
    EXPECT_EQ(structures[0]["fields"][0]["fields"].size(), 6u);
    nlohmann::json& beacon = structures[1];
    EXPECT_EQ(beacon["offset"], 3);
    EXPECT_EQ(beacon["length"], 26);
    EXPECT_EQ(beacon["type"], 255);
    EXPECT_FALSE(beacon.contains("malformed"));
    EXPECT_EQ(beacon["fields"][0]["value"], "Apple, Inc. (0x004C)");
    nlohmann::json& message = beacon["fields"][1];
    EXPECT_EQ(message["name"], "Message");
    EXPECT_EQ(message["value"], "iBeacon");
    // Offsets count from the start of the whole block: the beacon structure begins at 3, and its
    // message lies 4 bytes into it, after length, type and company.
    EXPECT_EQ(message["offset"], 7);
    EXPECT_EQ(message["length"], 23);
    ASSERT_EQ(message["fields"].size(), 6u);
    EXPECT_EQ(message["fields"][2]["value"], "ecb0583a-d71b-43d2-a4fd-d5367063032d");
    EXPECT_EQ(message["fields"][5]["value"], "-56 dBm");
    EXPECT_FALSE(message["fields"][5].contains("fields"));
}

TEST(JsonLines, MalformedStructureAndHostileText) {
    JsonReportHeader header;
    header.timeUs = -1;  // just before 1970: the microseconds stay positive
    header.scanner = "quote\" back\\slash\ttab \xFF";
    // A name with a quote, a control byte and invalid UTF-8, then a structure cut short.
    nlohmann::json report = RenderOne(Hex("060941225c01ff050941"), header);
    // One microsecond before zero must round down to second -1 with 999999 microseconds; rounding
    // toward zero would leave a negative fraction.
    EXPECT_EQ(report["time"], "1969-12-31T23:59:59.999999Z");
    EXPECT_EQ(report["scanner"], "quote\" back\\slash\ttab \xEF\xBF\xBD");
    EXPECT_EQ(report["structures"][0]["fields"][0]["value"], "A\"\\\x01\xEF\xBF\xBD");
    // The second structure claims 5 bytes after its length byte but has 2, the type 09 and 41. The
    // leftover byte is shown as hex, not as the name "A".
    EXPECT_EQ(report["structures"][1]["malformed"], "the length runs past the end of the data");
    EXPECT_EQ(report["structures"][1]["fields"][0]["value"], "41");
}

TEST(JsonLines, LengthByteWithoutTypeHasNullType) {
    nlohmann::json report = RenderOne(Hex("03"), JsonReportHeader{});
    EXPECT_TRUE(report["structures"][0]["type"].is_null());
    EXPECT_TRUE(report["structures"][0]["fields"].empty());
}

}  // namespace
}  // namespace quorrel::test
