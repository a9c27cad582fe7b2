// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/topic_level.h"

#include <cctype>

namespace quorrel {

namespace {

bool TopicSafe(unsigned char c) {
    return c > 0x20 && c < 0x7F && c != '+' && c != '#' && c != '/';
}

}  // namespace

std::string AddressTopicLevel(const std::string& address) {
    std::string level;
    for (unsigned char c : address) {
        if (c != ':')
            level += TopicSafe(c) ? char(c) : '_';
    }
    return level.empty() ? "_" : level;
}

std::string DiscoveryIdText(const std::string& text) {
    std::string id;
    for (unsigned char c : text)
        id += (std::isalnum(c) || c == '-') ? char(c) : '_';
    return id;
}

}  // namespace quorrel
