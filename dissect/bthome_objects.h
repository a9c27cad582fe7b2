// SPDX-License-Identifier: GPL-3.0-or-later
// The object ids of BTHome version 2: each fixes its value's size, sign and factor. The
// dissector and the sensor readings both read objects through this one table.
#pragma once

#include <cstdint>

#include "dissect/field_writer.h"

namespace quorrel {

enum class BthomeForm : uint8_t {
    kNumber,  // a scaled number
    kEvent,   // a button event
    kSized,   // a length byte, then that many bytes (text or raw)
};

struct BthomeObject {
    uint8_t id;
    const char* name;
    uint8_t size;
    Sign sign;
    double factor;
    uint8_t decimals;
    const char* unit;
    BthomeForm form = BthomeForm::kNumber;
};

// The row of object `id`, or nullptr for an id BTHome does not define.
const BthomeObject* FindBthomeObject(uint8_t id);

}  // namespace quorrel
