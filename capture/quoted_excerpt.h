// SPDX-License-Identifier: GPL-3.0-or-later
// How a message quotes the text of a malformed input line. A binary file read by mistake can
// hold long runs of raw bytes: the offending text is therefore quoted short, with its
// unprintable bytes escaped, so that a terminal shows the message as it is meant.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorrel {

// How many characters of an offending text a message quotes.
constexpr size_t kExcerptCharacters = 40;

// The first kExcerptCharacters characters of `text` in double quotes, followed by "..." when
// the text goes on. Printable UTF-8 characters stay as they are and count as one character
// each. A backslash and a double quote are written "\\" and "\"", and every other byte (a
// control character, a byte that is not part of well-formed UTF-8, a character that reorders
// the text on a terminal) is written "\xNN"; each counts as one character.
std::string QuotedExcerpt(std::string_view text);

}  // namespace quorrel
