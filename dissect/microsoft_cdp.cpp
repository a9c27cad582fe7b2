// SPDX-License-Identifier: GPL-3.0-or-later
// The Connected Devices Platform beacon in Microsoft's manufacturer data (company 0x0006):
// scenario type, version and device type, version and flags, device status, a 4-byte salt
// and a truncated hash of the device (16 bytes in the first version, 19 in the later one).
#include "dissect/frame_decoders.h"

namespace quorrel {

namespace {

const char* DeviceTypeName(int64_t type) {
    switch (type) {
        case 1:
            return "Xbox One";
        case 6:
            return "Apple iPhone";
        case 7:
            return "Apple iPad";
        case 8:
            return "Android device";
        case 9:
            return "Windows 10 Desktop";
        case 11:
            return "Windows 10 Phone";
        case 12:
            return "Linux device";
        case 13:
            return "Windows IoT";
        case 14:
            return "Surface Hub";
        case 15:
            return "Windows laptop";
        case 16:
            return "Windows tablet";
        default:
            return nullptr;
    }
}

// A byte whose high three bits are a version and whose low five bits are `lowName`.
void AddVersionByte(FieldWriter& w, const char* name, const char* lowName, ValueKind lowKind,
                    FieldId lowId = FieldId::kOther) {
    const size_t offset = w.cursor().Position();
    Field* byte = w.Number(name, ValueKind::kHex, 1);
    if (!byte)
        return;
    const int64_t value = byte->number;
    FieldWriter::Children parts(w);
    w.Add("Version", ValueKind::kUnsigned, offset, 1).number = value >> 5;
    Field& low = w.Add(lowName, lowKind, offset, 1);
    low.number = value & 0x1F;
    low.id = lowId;
    if (lowKind == ValueKind::kNamed)
        low.text = DeviceTypeName(low.number);
}

}  // namespace

void DissectMicrosoftCdp(FieldWriter& w) {
    Field* scenario = w.Number("Scenario type", ValueKind::kNamed, 1);
    if (!scenario)
        return;
    scenario->id = FieldId::kCdpScenarioType;
    if (scenario->number != 1) {
        w.Rest("Data");
        return;
    }
    scenario->text = "Bluetooth";
    AddVersionByte(w, "Version and device type", "Device type", ValueKind::kNamed,
                   FieldId::kCdpDeviceType);
    AddVersionByte(w, "Version and flags", "Flags", ValueKind::kHex);
    const size_t statusOffset = w.cursor().Position();
    if (Field* status = w.Number("Device status", ValueKind::kHex, 1)) {
        const int64_t value = status->number;
        FieldWriter::Children parts(w);
        w.Add("Bluetooth address as device id", ValueKind::kBool, statusOffset, 1).number =
            (value >> 5) & 1;
        w.Add("Extended device status", ValueKind::kHex, statusOffset, 1).number = value & 0x0F;
    }
    w.Bytes("Salt", ValueKind::kBytes, 4);
    w.Rest("Device hash");
}

}  // namespace quorrel
