// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ll_packet.h"

#include "capture/ble_crc.h"
#include "capture/link_types.h"
#include "capture/packet_cursor.h"

namespace quorrel {

namespace {

constexpr size_t kAccessAddressSize = 4;
constexpr size_t kPduHeaderSize = 2;
constexpr size_t kCrcSize = 3;
constexpr size_t kAdvAddressSize = 6;
constexpr size_t kLegacyMaxPayload = 37;

bool IsLegacyAdvert(uint8_t pduType) {
    return pduType == kAdvInd || pduType == kAdvNonconnInd || pduType == kScanRsp ||
           pduType == kAdvScanInd;
}

void Count(LlVerdict verdict, ReportEmitter& emitter) {
    ReadCounts& counts = emitter.counts();
    if (verdict == LlVerdict::kBadCrc)
        ++counts.badCrc;
    else if (verdict == LlVerdict::kBadLength)
        ++counts.badLength;
    else if (verdict == LlVerdict::kOther)
        ++counts.otherPackets;
}

void EmitIfAdvert(const uint8_t* packet, size_t size, CrcCheck check, int rssi,
                  const PacketPlace& place, ReportEmitter& emitter) {
    Advert advert;
    LlVerdict verdict = ReadLlAdvert(packet, size, check, advert);
    if (verdict != LlVerdict::kAdvert) {
        Count(verdict, emitter);
        return;
    }
    advert.rssi = rssi;
    emitter.EmitAdvert(place.source, place.timeUs, advert);
}

// The pseudo-header of link type 256: RF channel, signal power (dBm), noise power,
// access address offenses, reference access address (4), flags (2, little-endian).
constexpr size_t kPhdrSize = 10;
constexpr uint16_t kPhdrSignalValid = 0x0002;
constexpr uint16_t kPhdrCrcChecked = 0x0400;
constexpr uint16_t kPhdrCrcValid = 0x0800;

}  // namespace

void DecodeLeLlWithPhdr(const uint8_t* data, size_t size, const PacketPlace& place,
                        ReportEmitter& emitter) {
    if (size < kPhdrSize) {
        ++emitter.counts().badLength;
        return;
    }
    uint16_t flags = LoadU16Le(data + 8);
    bool checked = flags & kPhdrCrcChecked;
    if (checked && !(flags & kPhdrCrcValid)) {
        ++emitter.counts().badCrc;
        return;
    }
    int rssi = (flags & kPhdrSignalValid) ? static_cast<int8_t>(data[1]) : kRssiNotAvailable;
    EmitIfAdvert(data + kPhdrSize, size - kPhdrSize,
                 checked ? CrcCheck::kCheckedAtCapture : CrcCheck::kCompute, rssi, place, emitter);
}

void DecodeLeLl(const uint8_t* data, size_t size, const PacketPlace& place,
                ReportEmitter& emitter) {
    EmitIfAdvert(data, size, CrcCheck::kCompute, kRssiNotAvailable, place, emitter);
}

namespace {

// The nRF Sniffer's header (protocol versions 1 to 3): board (1), then either header
// length (1) and payload length (1), or payload length (2); protocol version (1), packet
// counter (2), packet ID (1); then the event's own header: its length (1, normally 10),
// flags (1, bit 0 "CRC good", bits 4-6 the PHY), channel (1), RSSI (1, as a positive
// number of -dBm), event counter (2), timestamp (4); then the link-layer packet.
constexpr size_t kNordicProtocolOffset = 3;
constexpr size_t kNordicPacketIdOffset = 6;
constexpr size_t kNordicEventHeaderOffset = 7;
constexpr uint8_t kNordicEventPacket = 0x06;
constexpr uint8_t kNordicEventPacketAdvPdu = 0x02;  // protocol version 3 only
constexpr uint8_t kNordicCrcGood = 0x01;
constexpr uint8_t kNordicPhyMask = 0x70;
constexpr uint8_t kNordicPhyCoded = 0x20;

}  // namespace

void DecodeNordicBle(const uint8_t* data, size_t size, const PacketPlace& place,
                     ReportEmitter& emitter) {
    if (size <= kNordicEventHeaderOffset) {
        ++emitter.counts().badLength;
        return;
    }
    uint8_t protocol = data[kNordicProtocolOffset];
    uint8_t id = data[kNordicPacketIdOffset];
    bool event = id == kNordicEventPacket || (protocol >= 3 && id == kNordicEventPacketAdvPdu);
    if (protocol < 1 || protocol > 3 || !event) {
        ++emitter.counts().otherPackets;
        return;
    }
    size_t eventHeader = data[kNordicEventHeaderOffset];
    size_t packetStart = kNordicEventHeaderOffset + eventHeader;
    if (eventHeader < 4 || packetStart > size) {
        ++emitter.counts().badLength;
        return;
    }
    uint8_t flags = data[kNordicEventHeaderOffset + 1];
    if ((flags & kNordicPhyMask) == kNordicPhyCoded) {
        // Coded packets carry extended advertising only; their layout differs.
        ++emitter.counts().otherPackets;
        return;
    }
    if (!(flags & kNordicCrcGood)) {
        ++emitter.counts().badCrc;
        return;
    }
    int rssi = -static_cast<int>(data[kNordicEventHeaderOffset + 3]);
    EmitIfAdvert(data + packetStart, size - packetStart, CrcCheck::kCheckedAtCapture, rssi, place,
                 emitter);
}

LlVerdict ReadLlAdvert(const uint8_t* packet, size_t size, CrcCheck check, Advert& advert) {
    if (size < kAccessAddressSize + kPduHeaderSize + kCrcSize)
        return LlVerdict::kBadLength;
    if (LoadU32Le(packet) != kAdvertisingAccessAddress)
        return LlVerdict::kOther;
    const uint8_t* pdu = packet + kAccessAddressSize;
    size_t payloadSize = pdu[1];
    if (kAccessAddressSize + kPduHeaderSize + payloadSize + kCrcSize != size)
        return LlVerdict::kBadLength;
    const uint8_t* crc = pdu + kPduHeaderSize + payloadSize;
    uint32_t carried = uint32_t{crc[0]} | uint32_t{crc[1]} << 8 | uint32_t{crc[2]} << 16;
    if (check == CrcCheck::kCompute && BleCrc24(pdu, kPduHeaderSize + payloadSize) != carried)
        return LlVerdict::kBadCrc;
    if (!IsLegacyAdvert(pdu[0] & 0x0F))
        return LlVerdict::kOther;
    if (payloadSize < kAdvAddressSize || payloadSize > kLegacyMaxPayload)
        return LlVerdict::kBadLength;
    const uint8_t* payload = pdu + kPduHeaderSize;
    for (size_t i = 0; i < kAdvAddressSize; ++i)
        advert.addressOnAir[i] = payload[i];
    advert.data = payload + kAdvAddressSize;
    advert.size = payloadSize - kAdvAddressSize;
    return LlVerdict::kAdvert;
}

void AppendLlAdvertWithPhdr(const Advert& advert, std::vector<uint8_t>& out) {
    constexpr uint16_t kPhdrDewhitened = 0x0001;
    constexpr uint16_t kPhdrReferenceValid = 0x0010;
    const uint16_t flags = kPhdrDewhitened | kPhdrSignalValid | kPhdrReferenceValid;
    const uint8_t phdr[kPhdrSize] = {
        0,  // RF channel 0, which is advertising channel 37
        static_cast<uint8_t>(static_cast<int8_t>(advert.rssi)),
        0,
        0,
        static_cast<uint8_t>(kAdvertisingAccessAddress),
        static_cast<uint8_t>(kAdvertisingAccessAddress >> 8),
        static_cast<uint8_t>(kAdvertisingAccessAddress >> 16),
        static_cast<uint8_t>(kAdvertisingAccessAddress >> 24),
        static_cast<uint8_t>(flags),
        static_cast<uint8_t>(flags >> 8),
    };
    out.insert(out.end(), phdr, phdr + kPhdrSize);
    out.insert(out.end(), phdr + 4, phdr + 8);  // the access address itself
    size_t pduStart = out.size();
    out.push_back(kAdvInd);
    out.push_back(static_cast<uint8_t>(kAdvAddressSize + advert.size));
    out.insert(out.end(), advert.addressOnAir.begin(), advert.addressOnAir.end());
    if (advert.size > 0)
        out.insert(out.end(), advert.data, advert.data + advert.size);
    uint32_t crc = BleCrc24(out.data() + pduStart, out.size() - pduStart);
    out.push_back(static_cast<uint8_t>(crc));
    out.push_back(static_cast<uint8_t>(crc >> 8));
    out.push_back(static_cast<uint8_t>(crc >> 16));
}

}  // namespace quorrel
