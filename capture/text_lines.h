// SPDX-License-Identifier: GPL-3.0-or-later
// Lines of a text input, split as `quorrel-cli decode` splits them.
#pragma once

#include <string>

#include "capture/input_bytes.h"

namespace quorrel {

// Reads the next line, without its line feed, of any length and with any bytes (a zero
// byte does not end it). False at the end of the input, or when a read failed: what was
// read of a line cut short by the error is then not a line, and `line` is left empty.
bool ReadTextLine(InputBytes& in, std::string& line);

}  // namespace quorrel
