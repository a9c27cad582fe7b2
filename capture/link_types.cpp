// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/link_types.h"

#include "capture/hci_packet.h"
#include "capture/ll_packet.h"

namespace quorrel {

namespace {

struct LinkTypeRow {
    uint32_t linkType;
    PacketDecoder decode;
};

constexpr LinkTypeRow kLinkTypes[] = {
    {kLinkHciH4, DecodeHciH4},         {kLinkHciH4WithPhdr, DecodeHciH4WithPhdr},
    {kLinkLeLl, DecodeLeLl},           {kLinkLeLlWithPhdr, DecodeLeLlWithPhdr},
    {kLinkNordicBle, DecodeNordicBle},
};

}  // namespace

PacketDecoder FindPacketDecoder(uint32_t linkType) {
    for (const LinkTypeRow& row : kLinkTypes) {
        if (row.linkType == linkType)
            return row.decode;
    }
    return nullptr;
}

}  // namespace quorrel
