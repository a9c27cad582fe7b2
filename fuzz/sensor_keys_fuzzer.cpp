// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary text to the keys file reader, after a good file was read, and checks its
// promises: a text that reads gives one key per line that holds words, a text that does not
// keeps the keys held before, and no message ever quotes a key (no run of six hex digits).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "decode/hex_text.h"
#include "dissect/sensors/sensor_keys.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

const uint8_t kHeldAddress[6] = {0xA4, 0xC1, 0x38, 0x12, 0x34, 0x56};
const char kHeld[] = "A4:C1:38:12:34:56 0123456789abcdef0123456789abcdef\n";

// The lines that hold a word before any comment, as the reader splits them.
size_t LinesWithWords(const std::string& text) {
    size_t lines = 0;
    bool words = false;
    bool comment = false;
    for (char c : text + "\n") {
        if (c == '\n') {
            lines += words ? 1 : 0;
            words = comment = false;
        } else if (c == '#') {
            comment = true;
        } else if (!comment && !std::isspace(static_cast<unsigned char>(c))) {
            words = true;
        }
    }
    return lines;
}

bool HoldsHexRun(const std::string& text) {
    size_t run = 0;
    for (char c : text) {
        run = quorrel::HexDigitValue(c) < 16 ? run + 1 : 0;
        if (run >= 6)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorrel;
    const std::string text(reinterpret_cast<const char*>(data), size);
    SensorKeys keys;
    Check(keys.Parse(kHeld).empty());
    const std::string problem = keys.Parse(text);
    if (problem.empty()) {
        Check(keys.Size() == LinesWithWords(text));
        return 0;
    }
    Check(!HoldsHexRun(problem));
    Check(keys.Size() == 1 && keys.Find(kHeldAddress) != nullptr);
    return 0;
}
