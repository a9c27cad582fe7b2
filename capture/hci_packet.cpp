// SPDX-License-Identifier: GPL-3.0-or-later
// Adverts in HCI traffic: the LE Advertising Report and LE Extended Advertising Report
// events a controller sends its host, as phones and btmon log them.
#include "capture/hci_packet.h"

#include "capture/link_types.h"
#include "capture/packet_cursor.h"

namespace quorrel {

namespace {

constexpr uint8_t kH4Event = 0x04;
constexpr uint8_t kLeMetaEvent = 0x3E;
constexpr uint8_t kLeAdvertisingReport = 0x02;
constexpr uint8_t kLeExtendedAdvertisingReport = 0x0D;
constexpr size_t kAddressSize = 6;

void TakeAddress(PacketCursor& cursor, Advert& advert) {
    const uint8_t* address = cursor.Take(kAddressSize);
    if (address) {
        for (size_t i = 0; i < kAddressSize; ++i)
            advert.addressOnAir[i] = address[i];
    }
}

// Each report: event type, address type, address (6), data length, data, RSSI. Reports are
// read one after another, as controllers send them.
void ReadAdvertisingReports(PacketCursor& cursor, const PacketPlace& place,
                            ReportEmitter& emitter) {
    uint8_t reports = cursor.U8();
    for (uint8_t i = 0; i < reports && cursor.ok(); ++i) {
        Advert advert;
        cursor.Skip(2);  // event type, address type
        TakeAddress(cursor, advert);
        advert.size = cursor.U8();
        advert.data = cursor.Take(advert.size);
        advert.rssi = static_cast<int8_t>(cursor.U8());
        if (cursor.ok())
            emitter.EmitAdvert(place.source, place.timeUs, advert);
    }
}

// Each report: event type (2), address type, address (6), primary PHY, secondary PHY,
// advertising SID, TX power, RSSI, periodic advertising interval (2), direct address type,
// direct address (6), data length, data.
void ReadExtendedAdvertisingReports(PacketCursor& cursor, const PacketPlace& place,
                                    ReportEmitter& emitter) {
    uint8_t reports = cursor.U8();
    for (uint8_t i = 0; i < reports && cursor.ok(); ++i) {
        Advert advert;
        cursor.Skip(3);  // event type, address type
        TakeAddress(cursor, advert);
        cursor.Skip(4);  // PHYs, SID, TX power
        advert.rssi = static_cast<int8_t>(cursor.U8());
        cursor.Skip(2 + 1 + kAddressSize);
        advert.size = cursor.U8();
        advert.data = cursor.Take(advert.size);
        if (cursor.ok())
            emitter.EmitAdvert(place.source, place.timeUs, advert);
    }
}

}  // namespace

void DecodeHciEvent(const uint8_t* data, size_t size, const PacketPlace& place,
                    ReportEmitter& emitter) {
    PacketCursor header(data, size);
    uint8_t code = header.U8();
    size_t length = header.U8();
    if (!header.ok() || length > header.remaining()) {
        ++emitter.counts().badLength;
        return;
    }
    PacketCursor cursor(data + 2, length);
    uint8_t subevent = cursor.U8();
    if (code != kLeMetaEvent ||
        (subevent != kLeAdvertisingReport && subevent != kLeExtendedAdvertisingReport)) {
        ++emitter.counts().otherPackets;
        return;
    }
    if (subevent == kLeAdvertisingReport)
        ReadAdvertisingReports(cursor, place, emitter);
    else
        ReadExtendedAdvertisingReports(cursor, place, emitter);
    // The reports before a short one were whole and have been delivered.
    if (!cursor.ok())
        ++emitter.counts().badLength;
}

void DecodeHciH4(const uint8_t* data, size_t size, const PacketPlace& place,
                 ReportEmitter& emitter) {
    if (size == 0) {
        ++emitter.counts().badLength;
        return;
    }
    if (data[0] != kH4Event) {
        ++emitter.counts().otherPackets;
        return;
    }
    DecodeHciEvent(data + 1, size - 1, place, emitter);
}

// A 4-byte direction (sent or received) before the H4 packet.
void DecodeHciH4WithPhdr(const uint8_t* data, size_t size, const PacketPlace& place,
                         ReportEmitter& emitter) {
    constexpr size_t kDirectionSize = 4;
    if (size < kDirectionSize) {
        ++emitter.counts().badLength;
        return;
    }
    DecodeHciH4(data + kDirectionSize, size - kDirectionSize, place, emitter);
}

}  // namespace quorrel
