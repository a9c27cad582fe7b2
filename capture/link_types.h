// SPDX-License-Identifier: GPL-3.0-or-later
// The packet link types a capture may hold adverts in, and the decoder of each.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capture/report_emitter.h"

namespace quorrel {

// The numbers of the tcpdump.org link-type registry, as pcap and pcapng store them.
enum LinkType : uint32_t {
    kLinkUser0 = 147,          // private use: our own exact reports (see pcapng_format.h)
    kLinkHciH4 = 187,          // H4 packet type byte, then the HCI packet
    kLinkHciH4WithPhdr = 201,  // 4-byte direction, then as 187
    kLinkLeLl = 251,           // link-layer packet from the access address on, no RSSI
    kLinkLeLlWithPhdr = 256,   // 10-byte pseudo-header with RSSI, then as 251
    kLinkNordicBle = 272,      // nRF Sniffer header with a positive RSSI, then as 251
};

struct PacketPlace {
    uint32_t source = 0;
    int64_t timeUs = 0;
};

using PacketDecoder = void (*)(const uint8_t* data, size_t size, const PacketPlace& place,
                               ReportEmitter& emitter);

// The decoder of a link type, or null for one that never carries adverts.
PacketDecoder FindPacketDecoder(uint32_t linkType);

}  // namespace quorrel
