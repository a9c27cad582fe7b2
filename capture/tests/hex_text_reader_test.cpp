// SPDX-License-Identifier: GPL-3.0-or-later
// The hex text of `quorrel-cli decode` read as a capture: times, blank and comment lines,
// bad lines told with their numbers while the good ones still arrive.
#include <gtest/gtest.h>

#include <string>

#include "capture/capture_reader.h"
#include "capture/tests/capture_test_support.h"

namespace quorrel {
namespace {

CaptureReadResult ReadText(const std::string& text, KeepingSink& sink) {
    return ReadCaptureBytes("capture.txt", reinterpret_cast<const uint8_t*>(text.data()),
                            text.size(), sink);
}

TEST(HexTextReaderTest, ReadsReportsTimesAndTellsBadLines) {
    std::string longLine = "@1617955503";
    for (int i = 0; i < 3000; ++i)
        longLine += " 2A";
    KeepingSink sink;
    CaptureReadResult result = ReadText(
        "; a comment\r\n"
        "@1617955503.045 23 7C 31\n"
        "\n"
        "23 7c\r\n"
        "@12x 00\n"
        "ZZ\n" +
            longLine + "\n" + "01 02",
        sink);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.format, "hex text");
    ASSERT_EQ(sink.reports.size(), 4u);
    EXPECT_EQ(sink.reports[0].timeUs, 1617955503045000);
    EXPECT_EQ(sink.reports[0].bytes, (std::vector<uint8_t>{0x23, 0x7C, 0x31}));
    EXPECT_EQ(sink.reports[1].timeUs, kNoTime);
    EXPECT_EQ(sink.reports[1].bytes, (std::vector<uint8_t>{0x23, 0x7C}));
    EXPECT_EQ(sink.reports[2].bytes.size(), 3000u);
    EXPECT_EQ(sink.reports[3].bytes, (std::vector<uint8_t>{0x01, 0x02}));
    ASSERT_EQ(sink.badLines.size(), 2u);
    EXPECT_EQ(sink.badLines[0].rfind("5: bad clock", 0), 0u) << sink.badLines[0];
    EXPECT_EQ(sink.badLines[1].rfind("6: not a hex byte", 0), 0u) << sink.badLines[1];
    ASSERT_EQ(sink.sources.size(), 1u);
    EXPECT_EQ(sink.sources[0].name, "capture.txt");
}

}  // namespace
}  // namespace quorrel
