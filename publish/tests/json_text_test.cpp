// SPDX-License-Identifier: GPL-3.0-or-later
// JSON texts from whatever bytes advertisers send.
#include "publish/json_text.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

TEST(JsonText, QuotedTextsAreAlwaysValid) {
    struct Case {
        std::string text;
        const char* json;
    };
    const Case cases[] = {
        {"kitchen", R"("kitchen")"},
        {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
        {"tab\tline\nbell\x07", R"("tab\tline\nbell\u0007")"},
        {"Küche ☕ 😀", "\"Küche ☕ 😀\""},
        {std::string("pad\0\0\0", 6), R"("pad")"},
        // A lone continuation byte, a cut sequence, an overlong '/', a surrogate.
        {"a\x80z", "\"a\xEF\xBF\xBDz\""},
        {"cut\xE2\x98", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonQuoted(c.text), c.json) << c.text;
}

TEST(JsonText, NumbersAndObjects) {
    EXPECT_EQ(JsonNumber(1.23), "1.23");
    EXPECT_EQ(JsonNumber(10.0), "10");
    EXPECT_EQ(JsonNumber(-0.5), "-0.5");
    EXPECT_EQ(JsonNumber(1.0 / 0.0), "null");
    EXPECT_EQ(JsonObjectWriter().Finish(), "{}");
    EXPECT_EQ(JsonObjectWriter().Text("a", "b").Integer("n", -61).Raw("l", "[1]").Finish(),
              R"({"a":"b","n":-61,"l":[1]})");
}

}  // namespace
}  // namespace quorrel
