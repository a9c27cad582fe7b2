// SPDX-License-Identifier: GPL-3.0-or-later
// Advertisers send their names as any bytes they like; a spreadsheet file needs valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace quorrel {

// Returns `bytes` with every byte that does not belong to a complete, well-formed UTF-8
// sequence replaced by U+FFFD, one replacement per byte, as the window shows such names.
std::string ValidUtf8(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);

}  // namespace quorrel
