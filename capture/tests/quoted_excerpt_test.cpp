// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/quoted_excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace quorrel {
namespace {

using namespace std::string_literals;

TEST(QuotedExcerpt, EscapesWhatATerminalWouldNotShowAndCutsAtFortyCharacters) {
    const std::string forty(40, 'A');
    std::string fortyHan;
    for (int i = 0; i < 40; ++i)
        fortyHan += "中";
    struct Case {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"", "\"\""},
        {"7G", "\"7G\""},
        {"é中😀~", "\"é中😀~\""},
        {"\0\x01\x1B[31m\x7F"s, "\"\\x00\\x01\\x1B[31m\\x7F\""},
        {"a\\b\"c", "\"a\\\\b\\\"c\""},
        // A lone continuation byte, a cut sequence, an overlong '/', a surrogate, a code point
        // beyond U+10FFFF, a C1 control and a right-to-left override.
        {"\x80 \xE4\xB8 \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80",
         "\"\\x80 \\xE4\\xB8 \\xC0\\xAF \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80\""},
        {"\xC2\x85 \xE2\x80\xAE"
         "abc",
         "\"\\xC2\\x85 \\xE2\\x80\\xAEabc\""},
        {forty, "\"" + forty + "\""},
        {forty + "B", "\"" + forty + "\"..."},
        {fortyHan + "中", "\"" + fortyHan + "\"..."},
        {std::string(39, 'A') + "\xFF\xFF", "\"" + std::string(39, 'A') + "\\xFF\"..."},
        {std::string(39, 'A') + "\\", "\"" + std::string(39, 'A') + "\\\\\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuotedExcerpt(c.text), c.quoted) << c.text;
}

}  // namespace
}  // namespace quorrel
