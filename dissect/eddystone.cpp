// SPDX-License-Identifier: GPL-3.0-or-later
// Eddystone frames (service data 0xFEAA): the frame type byte, then UID, URL, TLM or EID.
#include "dissect/frame_decoders.h"

namespace quorrel {

namespace {

void AddTxPower(FieldWriter& w) {
    if (Field* power =
            w.Number("TX power at 0 m", ValueKind::kSigned, 1, ByteOrder::kLittle, Sign::kSigned)) {
        power->unit = "dBm";
    }
}

void DecodeUid(FieldWriter& w) {
    AddTxPower(w);
    FieldWriter::Identify(w.Bytes("Namespace", ValueKind::kBytes, 10),
                          FieldId::kEddystoneNamespace);
    FieldWriter::Identify(w.Bytes("Instance", ValueKind::kBytes, 6), FieldId::kEddystoneInstance);
    w.Rest("Reserved");
}

void DecodeUrl(FieldWriter& w) {
    AddTxPower(w);
    if (!w.cursor().Has(1))
        return;
    const size_t offset = w.cursor().Position();
    static const char* const kSchemes[] = {"http://www.", "https://www.", "http://", "https://"};
    const uint8_t scheme = w.cursor().Peek();
    w.Add("URL", ValueKind::kEddystoneUrl, offset, w.cursor().Remaining()).id =
        FieldId::kEddystoneUrl;
    FieldWriter::Children parts(w);
    Field* prefix = w.Number("Scheme", ValueKind::kNamed, 1);
    prefix->text = scheme < 4 ? kSchemes[scheme] : nullptr;
    if (scheme >= 4)
        w.Flag("an Eddystone-URL scheme byte out of range");
    w.Rest("Encoded URL");
}

// TLM version 0: battery voltage, beacon temperature, advertising count and time since
// power-on, all most significant byte first.
void DecodeTlm(FieldWriter& w) {
    Field* version = w.Number("Version", ValueKind::kUnsigned, 1);
    if (!version)
        return;
    if (version->number != 0) {
        // Version 1 is the encrypted form: its bytes mean nothing without the key.
        w.Rest(version->number == 1 ? "Encrypted TLM" : "Data");
        return;
    }
    if (Field* battery = w.Number("Battery voltage", ValueKind::kUnsigned, 2, ByteOrder::kBig)) {
        battery->unit = "mV";
        if (battery->number == 0) {
            battery->kind = ValueKind::kNamed;
            battery->text = "not supported";
        }
    }
    if (Field* temperature =
            w.Number("Temperature", ValueKind::kScaled, 2, ByteOrder::kBig, Sign::kSigned)) {
        if (temperature->number == -0x8000) {
            temperature->kind = ValueKind::kNamed;
            temperature->text = "not supported";
            temperature->number = 0x8000;
        } else {
            temperature->scale = 1.0 / 256;  // signed 8.8 fixed point
            temperature->decimals = 2;
            temperature->unit = "°C";
        }
    }
    w.Number("Advertising count", ValueKind::kUnsigned, 4, ByteOrder::kBig);
    if (Field* uptime = w.Number("Time since power-on", ValueKind::kScaled, 4, ByteOrder::kBig)) {
        uptime->scale = 0.1;
        uptime->decimals = 1;
        uptime->unit = "s";
    }
    w.Rest("Extra");
}

void DecodeEid(FieldWriter& w) {
    AddTxPower(w);
    FieldWriter::Identify(w.Bytes("Ephemeral identifier", ValueKind::kBytes, 8),
                          FieldId::kEddystoneEid);
    w.Rest("Extra");
}

struct EddystoneFrame {
    uint8_t type;
    const char* name;
    void (*decode)(FieldWriter&);
};

constexpr EddystoneFrame kFrames[] = {
    {0x00, "Eddystone-UID", DecodeUid},
    {0x10, "Eddystone-URL", DecodeUrl},
    {0x20, "Eddystone-TLM", DecodeTlm},
    {0x30, "Eddystone-EID", DecodeEid},
};

}  // namespace

void DissectEddystone(FieldWriter& w) {
    Field* type = w.Number("Frame type", ValueKind::kNamed, 1);
    if (!type)
        return;
    type->id = FieldId::kEddystoneFrameType;
    for (const EddystoneFrame& frame : kFrames) {
        if (frame.type == type->number) {
            type->text = frame.name;
            frame.decode(w);
            return;
        }
    }
    w.Rest("Data");
}

}  // namespace quorrel
