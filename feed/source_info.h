// SPDX-License-Identifier: GPL-3.0-or-later
// Where a report came from: a scanner, a replayed capture, the computer's adapter, the
// command line's input, or a gateway's scanner heard through an MQTT broker.
#pragma once

#include <cstdint>
#include <string>

namespace quorrel {

enum class SourceKind { kScanner, kReplay, kAdapter, kInput, kGateway };

// Owned by the feed, which never moves or changes one once made: a consumer may keep the
// pointer for as long as the feed lives, also on another thread.
struct SourceInfo {
    uint32_t id = 0;  // 0, 1, 2 ... in the order the feed first heard of them
    SourceKind kind = SourceKind::kInput;
    std::string name;  // as the device list shows it, or a file name
    std::string path;  // the device path, the file's path, or empty
};

const char* SourceKindName(SourceKind kind);

}  // namespace quorrel
