// Lines of a text input, split exactly as `quorrel-cli decode` has always split them.
#pragma once

#include <string>

#include "capture/input_bytes.h"

namespace quorrel {

// Reads the next line without its '\n'; false at the end of the input. The text is taken
// in pieces of up to 4095 bytes, as fgets reads it into a 4096-byte buffer, and a zero byte
// ends what its piece adds to the line: so a line with a zero byte reads as it always has.
bool ReadTextLine(InputBytes& in, std::string& line);

}  // namespace quorrel
