// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/tests/tree_text.h"

#include <cstdio>

#include "dissect/ad_dissector.h"
#include "dissect/value_text.h"

namespace quorrel::test {

// Flattens a dissection into text that tests can compare as one string, and supplies the hex
// parser that makes their input bytes. Structures print in stored order, each followed by its own
// slice of the shared field array, from firstField for fieldCount entries. The block must be the
// one that was dissected, since values are rendered from its bytes.
std::string TreeText(const std::vector<uint8_t>& block, const Dissection& dissection) {
    std::string text;
    char line[96];
    for (const AdStructure& s : dissection.structures) {
        std::snprintf(line, sizeof line, "@%u %s (0x%02X) len %u\n", unsigned(s.offset), s.name,
                      unsigned(s.type), unsigned(s.lengthByte));
        text += line;
        if (s.problem)
            text += std::string("  ! ") + s.problem + "\n";
        for (uint32_t k = s.firstField; k < s.firstField + s.fieldCount; ++k) {
            const Field& field = dissection.fields[k];
            // Appended as a string rather than through the fixed buffer, because a value can be
            // longer than that buffer. Depth 0 is indented by two spaces, depth 1 by four.
            text += std::string(2 + 2 * field.depth, ' ') + field.name + " = " +
                    ValueText(field, block.data());
            std::snprintf(line, sizeof line, " @%u+%u\n", unsigned(field.offset),
                          unsigned(field.length));
            text += line;
        }
    }
    return text;
}

std::string DissectToText(const std::vector<uint8_t>& block) {
    Dissection dissection;
    DissectAdvData(block.data(), block.size(), dissection);
    return TreeText(block, dissection);
}

std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        // Skips anything that is not a hex digit, so spaces may separate bytes; a pending high
        // digit is kept.
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(uint8_t(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

}  // namespace quorrel::test
