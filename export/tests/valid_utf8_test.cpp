// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/valid_utf8.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

// Each byte that is not part of a complete, well-formed sequence becomes one U+FFFD, as the
// window shows such names.
TEST(ValidUtf8Test, ReplacesEachInvalidByteAndKeepsValidText) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string in, out;
    };
    const Case cases[] = {
        {"ascii and controls", "Tag\x01 1", "Tag\x01 1"},
        {"chinese", "中文", "中文"},
        {"four-byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"stray byte",
         "A\xFF"
         "B",
         "A" + r + "B"},
        {"lone continuations", "\x80\x80", r + r},
        {"cut short before text",
         "\xE4\xB8"
         "A",
         r + r + "A"},
        {"cut short at the end", "\xF0\x9F\x98", r + r + r},
        {"overlong", "\xC0\x80", r + r},
        {"overlong three-byte", "\xE0\x80\xAF", r + r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidUtf8(c.in), c.out) << c.what;
        EXPECT_EQ(IsValidUtf8(c.in), c.in == c.out) << c.what;
    }
}

}  // namespace
}  // namespace quorrel
