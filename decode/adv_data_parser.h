// SPDX-License-Identifier: GPL-3.0-or-later
// Walks the AD structures of one scan report's advertising data.
#pragma once

#include <cstdint>
#include <string>

#include "decode/adv_data_sink.h"
#include "decode/advert_facts.h"
#include "decode/working_copy.h"

namespace quorrel {

// Walks the structures that begin inside `advLen` bytes from `start` in the working copy and
// logs UUID lists, service data and company 0x00E0 frames; stores for `address` through the
// sink the name and the iBeacon remark that `facts`, the facts of those bytes, give.
void ParseAdvData(AdvDataSink& sink, const std::string& address, const WorkingCopy& copy,
                  size_t start, int32_t advLen, const AdvertFacts& facts);

// "[IBEACON] UUID:... MAJOR:%d MINOR:%d TX POWER:-%d " from an iBeacon frame's AD data.
std::string BeaconRemark(const WorkingCopy& copy, size_t adData);

}  // namespace quorrel
