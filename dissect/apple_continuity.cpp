// SPDX-License-Identifier: GPL-3.0-or-later
// Apple manufacturer data (company 0x004C): a sequence of messages, each a type byte, a
// length byte and that many bytes. iBeacon is message type 0x02 with 21 bytes.
#include "dissect/frame_decoders.h"

namespace quorrel {

namespace {

struct MessageType {
    uint8_t type;
    const char* name;
};

// Message types as published by the research that documented Apple's continuity protocol.
constexpr MessageType kMessageTypes[] = {
    {0x02, "iBeacon"},
    {0x03, "AirPrint"},
    {0x05, "AirDrop"},
    {0x06, "HomeKit"},
    {0x07, "Proximity Pairing"},
    {0x08, "Hey Siri"},
    {0x09, "AirPlay Target"},
    {0x0A, "AirPlay Source"},
    {0x0B, "Magic Switch"},
    {0x0C, "Handoff"},
    {0x0D, "Tethering Target Presence"},
    {0x0E, "Tethering Source Presence"},
    {0x0F, "Nearby Action"},
    {0x10, "Nearby Info"},
    {0x12, "Find My"},
};

const char* MessageTypeName(uint8_t type) {
    for (const MessageType& row : kMessageTypes) {
        if (row.type == type)
            return row.name;
    }
    return nullptr;
}

constexpr uint8_t kIbeaconType = 0x02;
constexpr uint8_t kIbeaconLength = 21;

// Proximity UUID and major and minor, most significant byte first, then the measured power
// at 1 m as a signed byte.
void DecodeIbeacon(FieldWriter& w) {
    w.Bytes("Proximity UUID", ValueKind::kUuid128Msb, 16)->id = FieldId::kIbeaconUuid;
    w.Number("Major", ValueKind::kUnsigned, 2, ByteOrder::kBig)->id = FieldId::kIbeaconMajor;
    w.Number("Minor", ValueKind::kUnsigned, 2, ByteOrder::kBig)->id = FieldId::kIbeaconMinor;
    Field* power =
        w.Number("Measured power", ValueKind::kSigned, 1, ByteOrder::kLittle, Sign::kSigned);
    power->unit = "dBm";
    power->id = FieldId::kIbeaconMeasuredPower;
}

}  // namespace

void DissectAppleContinuity(FieldWriter& w) {
    ByteCursor& cursor = w.cursor();
    while (cursor.Remaining()) {
        const size_t offset = cursor.Position();
        const uint8_t type = cursor.Peek(0);
        const uint8_t length = cursor.Peek(1);
        if (!cursor.Has(size_t{2} + length)) {
            w.Rest("Cut short");
            w.Flag("an Apple message runs past the end of the data");
            return;
        }
        Field& message = w.Group("Message", offset, size_t{2} + length, MessageTypeName(type));
        message.id = FieldId::kAppleMessage;
        message.number = type;
        FieldWriter::Children parts(w);
        w.Number("Type", ValueKind::kNamed, 1)->text = MessageTypeName(type);
        w.Number("Length", ValueKind::kUnsigned, 1);
        if (type == kIbeaconType && length == kIbeaconLength) {
            DecodeIbeacon(w);
        } else if (length) {
            w.Bytes("Data", ValueKind::kBytes, length);
        }
    }
}

}  // namespace quorrel
