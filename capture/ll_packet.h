// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an advert out of a Bluetooth LE link-layer packet, as radio sniffers record them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "capture/link_types.h"
#include "capture/report_emitter.h"
#include "decode/scan_report_builder.h"

namespace quorrel {

inline constexpr uint32_t kAdvertisingAccessAddress = 0x8E89BED6;

// The legacy advertising PDU types that carry an advertiser's data.
enum AdvPduType : uint8_t {
    kAdvInd = 0x0,
    kAdvNonconnInd = 0x2,
    kScanRsp = 0x4,
    kAdvScanInd = 0x6,
};

enum class LlVerdict { kAdvert, kOther, kBadCrc, kBadLength };

// Whether the CRC bytes are to be checked here, or were checked by the sniffer, which then
// may have left them zero.
enum class CrcCheck { kCompute, kCheckedAtCapture };

// Reads a packet from its access address to its CRC. Fills the address and data of
// `advert` (not its RSSI) for a legacy advert with a correct CRC.
LlVerdict ReadLlAdvert(const uint8_t* packet, size_t size, CrcCheck check, Advert& advert);

// Appends a link type 256 packet of an ADV_IND from `advert`: the pseudo-header (channel
// 37, RSSI marked valid, the reference access address), the access address, the PDU
// header, the address, the data and the CRC. The data must be at most 249 bytes.
void AppendLlAdvertWithPhdr(const Advert& advert, std::vector<uint8_t>& out);

inline constexpr size_t kLlMaxAdvData = 255 - 6;

// The decoders of the link types that hold link-layer packets.
void DecodeLeLl(const uint8_t* data, size_t size, const PacketPlace& place, ReportEmitter& emitter);
void DecodeLeLlWithPhdr(const uint8_t* data, size_t size, const PacketPlace& place,
                        ReportEmitter& emitter);
void DecodeNordicBle(const uint8_t* data, size_t size, const PacketPlace& place,
                     ReportEmitter& emitter);

}  // namespace quorrel
