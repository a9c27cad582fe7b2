// SPDX-License-Identifier: GPL-3.0-or-later
// The decoders of adverts in HCI traffic, one per link type that carries it. The event
// decoder also serves btsnoop, whose records have no link type of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capture/link_types.h"
#include "capture/report_emitter.h"

namespace quorrel {

void DecodeHciH4(const uint8_t* data, size_t size, const PacketPlace& place,
                 ReportEmitter& emitter);
void DecodeHciH4WithPhdr(const uint8_t* data, size_t size, const PacketPlace& place,
                         ReportEmitter& emitter);
void DecodeHciEvent(const uint8_t* data, size_t size, const PacketPlace& place,
                    ReportEmitter& emitter);

}  // namespace quorrel
