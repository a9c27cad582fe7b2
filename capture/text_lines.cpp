// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/text_lines.h"

#include <cstring>

namespace quorrel {

bool ReadTextLine(InputBytes& in, std::string& line) {
    line.clear();
    for (;;) {
        size_t available = in.Available();
        if (available == 0)
            break;
        const char* text = reinterpret_cast<const char*>(in.Data());
        const void* newline = std::memchr(text, '\n', available);
        if (newline) {
            size_t length = static_cast<size_t>(static_cast<const char*>(newline) - text);
            line.append(text, length);
            in.Skip(length + 1);
            return true;
        }
        line.append(text, available);
        in.Skip(available);
    }
    if (!in.ReadError().empty()) {
        line.clear();
        return false;
    }
    return !line.empty();
}

}  // namespace quorrel
