// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/report_line.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

using Kind = ReportLine::Kind;

TEST(ParseReportLine, AcceptedLines) {
    struct Case {
        const char* line;
        Kind kind;
        std::optional<int64_t> timeMs;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"", Kind::kNothing, std::nullopt, {}},
        {" \t ", Kind::kNothing, std::nullopt, {}},
        {"; 23 7C", Kind::kNothing, std::nullopt, {}},
        {"  ;comment", Kind::kNothing, std::nullopt, {}},
        {"23 7c FF ", Kind::kReport, std::nullopt, {0x23, 0x7C, 0xFF}},
        {"\t23\t00\r", Kind::kReport, std::nullopt, {0x23, 0x00}},
        {"@1617955503 AA", Kind::kReport, 1617955503000, {0xAA}},
        {"@1617955503.045 AA", Kind::kReport, 1617955503045, {0xAA}},
        {"@0.000 AA", Kind::kReport, 0, {0xAA}},
        {"@253402300799.999 AA", Kind::kReport, 253402300799999, {0xAA}},
    };
    for (const Case& c : cases) {
        ReportLine parsed = ParseReportLine(c.line);
        EXPECT_EQ(parsed.kind, c.kind) << c.line;
        EXPECT_EQ(parsed.timeMs, c.timeMs) << c.line;
        EXPECT_EQ(parsed.bytes, c.bytes) << c.line;
    }
}

TEST(ParseReportLine, Errors) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"23 7", "not a hex byte: \"7\""},
        {"237C", "not a hex byte: \"237C\""},
        {"23 G0", "not a hex byte: \"G0\""},
        {"23,7C", "not a hex byte: \"23,7C\""},
        {"@123", "no report bytes"},
        {"@abc 23", "bad clock \"@abc\" (expected @SECONDS or @SECONDS.mmm)"},
        {"@ 23", "bad clock \"@\" (expected @SECONDS or @SECONDS.mmm)"},
        {"@1.5 23", "bad clock \"@1.5\" (expected @SECONDS or @SECONDS.mmm)"},
        {"@-1 23", "bad clock \"@-1\" (expected @SECONDS or @SECONDS.mmm)"},
        {"@253402300800 23", "bad clock \"@253402300800\" (expected @SECONDS or @SECONDS.mmm)"},
        {"23 @1 7C", "not a hex byte: \"@1\""},
    };
    for (const Case& c : cases) {
        ReportLine parsed = ParseReportLine(c.line);
        EXPECT_EQ(parsed.kind, Kind::kError) << c.line;
        EXPECT_EQ(parsed.error, c.error) << c.line;
    }
}

}  // namespace
}  // namespace quorrel
