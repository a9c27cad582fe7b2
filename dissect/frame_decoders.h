// SPDX-License-Identifier: GPL-3.0-or-later
// Decoders of the frames carried inside service data and manufacturer specific data. Each
// reads from the writer's cursor, just after the UUID or company identifier, to the end of
// the AD structure, and adds its fields at the writer's current depth.
#pragma once

#include "dissect/field_writer.h"

namespace quorrel {

// Service data 0xFEAA.
void DissectEddystone(FieldWriter& writer);
// Service data 0xFCD2.
void DissectBthome(FieldWriter& writer);
// Manufacturer data of company 0x004C: a sequence of typed messages, iBeacon among them.
void DissectAppleContinuity(FieldWriter& writer);
// Manufacturer data of company 0x0006.
void DissectMicrosoftCdp(FieldWriter& writer);
// Manufacturer data of any company that begins with the AltBeacon code 0xBEAC and has the
// AltBeacon size.
bool IsAltBeacon(const ByteCursor& cursor);
void DissectAltBeacon(FieldWriter& writer);

}  // namespace quorrel
