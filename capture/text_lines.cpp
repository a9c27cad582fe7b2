#include "capture/text_lines.h"

#include <cstring>

namespace quorrel {

namespace {

constexpr size_t kPiece = 4095;

}  // namespace

bool ReadTextLine(InputBytes& in, std::string& line) {
    line.clear();
    for (;;) {
        size_t available = in.Ensure(kPiece);
        if (available == 0)
            return !line.empty();
        const char* text = reinterpret_cast<const char*>(in.Data());
        const void* newline = std::memchr(text, '\n', available);
        size_t piece =
            newline ? static_cast<size_t>(static_cast<const char*>(newline) - text) + 1 : available;
        line.append(text, strnlen(text, piece));
        in.Skip(piece);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            return true;
        }
    }
}

}  // namespace quorrel
