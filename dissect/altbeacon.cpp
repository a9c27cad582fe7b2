// SPDX-License-Identifier: GPL-3.0-or-later
// AltBeacon: manufacturer data of any company, beginning with the beacon code 0xBEAC,
// then a 20-byte beacon id, the reference RSSI at 1 m and a byte the maker reserves.
#include "dissect/frame_decoders.h"

namespace quorrel {

namespace {

constexpr size_t kAltBeaconSize = 2 + 20 + 1 + 1;  // after the company identifier

}  // namespace

bool IsAltBeacon(const ByteCursor& cursor) {
    return cursor.Remaining() == kAltBeaconSize && cursor.Peek(0) == 0xBE && cursor.Peek(1) == 0xAC;
}

void DissectAltBeacon(FieldWriter& w) {
    w.Group("AltBeacon", w.cursor().Position(), kAltBeaconSize).id = FieldId::kAltBeacon;
    FieldWriter::Children parts(w);
    w.Number("Beacon code", ValueKind::kHex, 2, ByteOrder::kBig);
    w.Bytes("Beacon id", ValueKind::kBytes, 20)->id = FieldId::kAltBeaconId;
    w.Number("Reference RSSI", ValueKind::kSigned, 1, ByteOrder::kLittle, Sign::kSigned)->unit =
        "dBm";
    w.Number("Reserved", ValueKind::kHex, 1);
}

}  // namespace quorrel
