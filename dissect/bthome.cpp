// SPDX-License-Identifier: GPL-3.0-or-later
// BTHome version 2 (service data 0xFCD2): a device information byte, then objects, each an
// object id and a little-endian value whose size and factor the id fixes.
#include "dissect/bthome_objects.h"
#include "dissect/frame_decoders.h"

namespace quorrel {

namespace {

const char* ButtonEventName(int64_t event) {
    static const char* const kEvents[] = {"none",
                                          "press",
                                          "double press",
                                          "triple press",
                                          "long press",
                                          "long double press",
                                          "long triple press"};
    if (event >= 0 && event < 7)
        return kEvents[event];
    return event == 0x80 ? "hold press" : nullptr;
}

// Adds one object's field, spanning its id byte and value. Returns false when the object
// cannot be read, which ends the walk since the next object's start is then unknown.
bool AddObject(FieldWriter& w, const BthomeObject& object, size_t idOffset) {
    ByteCursor& cursor = w.cursor();
    if (object.form == BthomeForm::kSized) {
        const uint8_t size = cursor.Peek();
        if (!cursor.Has(size_t{1} + size))
            return false;
        // The field covers the value alone, since its text is made from its bytes.
        cursor.Skip(1);
        w.Bytes(object.name, object.id == 0x53 ? ValueKind::kText : ValueKind::kBytes, size);
        return true;
    }
    const ValueKind kind = object.form == BthomeForm::kEvent  ? ValueKind::kNamed
                           : object.factor != 1           ? ValueKind::kScaled
                           : object.sign == Sign::kSigned ? ValueKind::kSigned
                                                          : ValueKind::kUnsigned;
    Field* value = w.Number(object.name, kind, object.size, ByteOrder::kLittle, object.sign);
    if (!value)
        return false;
    value->offset = uint16_t(idOffset);
    value->length = uint16_t(object.size + 1);
    value->width = object.size;
    value->scale = object.factor;
    value->decimals = object.decimals;
    value->unit = object.unit;
    if (object.form == BthomeForm::kEvent)
        value->text = ButtonEventName(value->number);
    return true;
}

}  // namespace

void DissectBthome(FieldWriter& w) {
    const uint8_t info = w.cursor().Peek();
    const size_t infoOffset = w.cursor().Position();
    if (!FieldWriter::Identify(w.Number("Device information", ValueKind::kHex, 1),
                               FieldId::kBthomeDeviceInformation))
        return;
    const int version = info >> 5;
    {
        FieldWriter::Children bits(w);
        w.Add("Encrypted", ValueKind::kBool, infoOffset, 1).number = info & 1;
        w.Add("Trigger based", ValueKind::kBool, infoOffset, 1).number = (info >> 2) & 1;
        w.Add("Version", ValueKind::kUnsigned, infoOffset, 1).number = version;
    }
    if (version != 2) {
        w.Rest("Data");
        return;
    }
    if (info & 1) {
        // Objects, then a 4-byte counter and a 4-byte message integrity check.
        w.Rest("Encrypted objects");
        return;
    }
    ByteCursor& cursor = w.cursor();
    while (cursor.Remaining()) {
        const size_t idOffset = cursor.Position();
        const BthomeObject* object = FindBthomeObject(cursor.Peek());
        if (!object) {
            w.Rest("Unknown object");
            return;
        }
        cursor.Skip(1);
        if (!AddObject(w, *object, idOffset)) {
            if (Field* rest = w.Rest("Cut short")) {
                rest->offset = uint16_t(idOffset);
                rest->length = uint16_t(rest->length + 1);
            }
            w.Flag("a BTHome object runs past the end of the data");
            return;
        }
    }
}

}  // namespace quorrel
