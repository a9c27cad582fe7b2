// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/sensors/mibeacon_buttons.h"

#include <iterator>

#include "dissect/sensors/reading_values.h"

namespace quorrel {

namespace {

// BTHome's press codes, which the event tracker names.
constexpr uint8_t kPress = 1;
constexpr uint8_t kDoublePress = 2;
constexpr uint8_t kTriplePress = 3;
constexpr uint8_t kLongPress = 4;
constexpr uint8_t kOtherPress = 0xFF;  // a press the tracker gives as "other"
constexpr uint8_t kTurnLeft = 1;
constexpr uint8_t kTurnRight = 2;

constexpr const char* kKeyNames[] = {"button1", "button2", "button3", "button4",
                                     "button5", "button6", "button7", "button8"};

// A device of one key names its press `button`, one of several `button1`.. by key.
void AddPress(SensorReading& out, unsigned keys, unsigned key, uint8_t code) {
    if (key >= keys || key >= std::size(kKeyNames))
        return;
    AddReading(out, keys == 1 ? "button" : kKeyNames[key], code, "", 0);
}

// Each key of `mask` (bit 0 the first key) pressed with `code`.
void AddPresses(SensorReading& out, unsigned keys, unsigned mask, uint8_t code) {
    for (unsigned key = 0; key < keys; ++key) {
        if (mask & 1u << key)
            AddPress(out, keys, key, code);
    }
}

// MiBeacon's own press numbering in 0x1001: 0 single, 1 double, 2 long; the wall switches
// swap the last two (1 long, 2 double). 0 for a code the layout does not know.
uint8_t PressCode(MiButtons layout, uint8_t press) {
    const bool isSwitch = layout == MiButtons::kSwitch;
    switch (press) {
        case 0:
            return kPress;
        case 1:
            return isSwitch ? kLongPress : kDoublePress;
        case 2:
            return isSwitch ? kDoublePress : kLongPress;
        default:
            return 0;
    }
}

// The wall switches' first byte: which keys went down together, bit 0 the left one.
unsigned SwitchMask(unsigned keys, uint8_t index) {
    static constexpr uint8_t kTwoKeys[] = {0b01, 0b10, 0b11};
    static constexpr uint8_t kThreeKeys[] = {0b001, 0b010, 0b100, 0b011, 0b110, 0b101, 0b111};
    if (keys == 2)
        return index < std::size(kTwoKeys) ? kTwoKeys[index] : 0;
    if (keys == 3)
        return index < std::size(kThreeKeys) ? kThreeKeys[index] : 0;
    return index == 0 ? 1 : 0;
}

// A turn of `raw` steps, a signed byte: positive right, negative left.
void AddTurn(SensorReading& out, uint8_t raw) {
    if (raw == 0)
        return;
    const bool right = raw <= 127;
    AddReading(out, "dimmer", right ? kTurnRight : kTurnLeft, "", 0);
    AddReading(out, "steps", right ? raw : 256 - raw, "", 0);
}

// The dimmer's 0x1001: type 3 is a press (the first byte 0, the value how many presses) or a
// long press (the first byte 1, the value its seconds); type 4 a turn of the value's steps, or,
// turned while pressed, of the first byte's.
void AddDimmer(SensorReading& out, uint8_t index, uint8_t value, uint8_t type) {
    if (type == 3 && index == 0) {
        static constexpr uint8_t kByCount[] = {0, kPress, kDoublePress, kTriplePress};
        AddReading(out, "button", value < std::size(kByCount) ? kByCount[value] : kOtherPress, "",
                   0);
    } else if (type == 3 && index == 1) {
        AddReading(out, "button", kLongPress, "", 0);
        AddReading(out, "duration", value, "s", 0);
    } else if (type == 4) {
        AddTurn(out, index == 0 ? value : index);
    }
}

void AddButtonObject(MiButtons layout, unsigned keys, const uint8_t* value, SensorReading& out) {
    const uint8_t index = value[0];
    const uint8_t type = value[2];
    if (layout == MiButtons::kDimmer) {
        AddDimmer(out, index, value[1], type);
        return;
    }
    const uint8_t code = PressCode(layout, type);
    if (code == 0)
        return;
    if (layout == MiButtons::kSwitch)
        AddPresses(out, keys, SwitchMask(keys, index), code);
    else if (layout == MiButtons::kRemote)
        AddPress(out, keys, index, code);
    else if (layout == MiButtons::kSingle && index == 0)
        AddPress(out, 1, 0, code);
}

// 0x4A0C..E and 0x4E0C..E: the object says the kind of press, its byte, where the device has
// several keys, which ones (a one-key device may send no byte at all).
void AddKindObject(MiButtons layout, unsigned keys, uint8_t code, const uint8_t* value, size_t size,
                   SensorReading& out) {
    switch (layout) {
        case MiButtons::kSingle:
            AddPress(out, 1, 0, code);
            break;
        case MiButtons::kTwoRocker:
            if (size == 1)
                AddPresses(out, keys, value[0] & 0b11, code);
            break;
        case MiButtons::kTwoKeys:
            if (size == 1 && value[0] <= 1)
                AddPress(out, keys, value[0], code);
            break;
        default:
            break;
    }
}

}  // namespace

bool AddMiButtonObject(MiButtons layout, unsigned keys, uint16_t id, const uint8_t* value,
                       size_t size, SensorReading& out) {
    if (layout == MiButtons::kNone)
        return false;
    switch (id) {
        case 0x1001:
            if (size == 3)
                AddButtonObject(layout, keys, value, out);
            return true;
        case 0x4A0C:
        case 0x4E0C:
            AddKindObject(layout, keys, kPress, value, size, out);
            return true;
        case 0x4A0D:
        case 0x4E0D:
            AddKindObject(layout, keys, kDoublePress, value, size, out);
            return true;
        case 0x4A0E:
        case 0x4E0E:
            AddKindObject(layout, keys, kLongPress, value, size, out);
            return true;
        default:
            return false;
    }
}

}  // namespace quorrel
