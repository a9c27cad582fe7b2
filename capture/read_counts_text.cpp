// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/read_counts_text.h"

namespace quorrel {

namespace {

void Add(std::string& text, uint64_t count, const char* one, const char* many) {
    if (count == 0)
        return;
    if (!text.empty())
        text += ", ";
    text += std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string SkippedText(const ReadCounts& counts) {
    std::string text;
    Add(text, counts.cutAdvData, "advert cut to fit a report", "adverts cut to fit a report");
    Add(text, counts.badCrc, "packet with a bad CRC skipped", "packets with a bad CRC skipped");
    Add(text, counts.badLength, "packet of an impossible length skipped",
        "packets of an impossible length skipped");
    return text;
}

}  // namespace quorrel
