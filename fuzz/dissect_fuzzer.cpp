// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the dissector as an advertising data block, on the heap at
// exactly its size so any read past it is caught, and checks what every renderer relies
// on: the structures tile the block from its start, every field lies inside it, depths
// step down one level at a time, and each value text and the JSON line can be made. The
// sensor decoders then read the same block: a reading they give has a model and only
// possible values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "dissect/ad_dissector.h"
#include "dissect/json_lines.h"
#include "dissect/sensors/sensor_reading.h"
#include "dissect/value_text.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorrel;
    auto block = std::make_unique<uint8_t[]>(size);
    if (size)
        std::memcpy(block.get(), data, size);
    static Dissection dissection;  // reused, as the programs do
    DissectAdvData(block.get(), size, dissection);

    size_t covered = 0;
    for (const AdStructure& s : dissection.structures) {
        Check(s.offset == covered);
        covered += s.size;
        Check(s.firstField + s.fieldCount <= dissection.fields.size());
        int depth = 0;
        for (uint32_t k = s.firstField; k < s.firstField + s.fieldCount; ++k) {
            const Field& field = dissection.fields[k];
            Check(size_t{field.offset} + field.length <= size);
            Check(field.depth <= depth + 1);
            depth = field.depth;
            std::string text;
            AppendValueText(text, field, block.get());
        }
    }
    Check(covered == size);

    std::string line;
    JsonReportHeader header;
    header.address = "6B:CD:FE:4D:AB:10";
    AppendReportJson(line, header, block.get(), size, dissection);
    Check(!line.empty() && line.back() == '\n');

    // The facts of the same bytes, as a report's analysis reads them, and the sensor read
    // from them.
    static AdvertFacts facts;
    ReadAdvertFacts(block.get(), size, facts);
    Check(facts.structureCount <= AdvertFacts::kMaxStructures);
    for (uint8_t k = 0; k < facts.structureCount; ++k) {
        const AdvertStructure& s = facts.structures[k];
        Check(!s.whole || size_t{s.offset} + 1 + s.lengthByte <= size);
    }
    static SensorReading reading;
    SensorAdvert advert;
    advert.block = block.get();
    advert.size = size;
    advert.facts = &facts;
    const bool found = DecodeSensor(advert, nullptr, reading);
    Check(found == reading.Recognised());
    Check(found || (reading.values.empty() && reading.dropped.empty()));
    for (const SensorValue& value : reading.values) {
        Check(value.key && value.key[0] && value.unit);
        Check(value.number == value.number);  // never NaN
    }
    return 0;
}
