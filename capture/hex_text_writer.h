// SPDX-License-Identifier: GPL-3.0-or-later
// Writes reports as the hex text `quorrel-cli decode` reads: one line per report,
// "@SECONDS.mmm XX XX ...". The text keeps neither the source nor the report ID, and its
// clock has milliseconds only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorrel {

// The line of one report, with its line feed. A report without a time has no '@' field.
std::string HexTextLine(int64_t timeUs, const uint8_t* data, size_t size);

}  // namespace quorrel
