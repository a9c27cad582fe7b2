// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/advert_summary.h"

#include "dissect/value_text.h"

namespace quorrel {

namespace {

// The value text of the first field with `id` among fields [first, end), or "" without one.
std::string FieldText(const Dissection& d, uint32_t first, uint32_t end, FieldId id,
                      const uint8_t* block) {
    const Field* field = d.Find(first, end, id);
    return field ? ValueText(*field, block) : std::string();
}

// The name's bytes as the tree shows a name.
Field NameField(const AdvertFacts& facts) {
    Field field{};
    const AdvertSpan span = facts.DataOf(facts.name);
    field.kind = ValueKind::kText;
    field.offset = span.offset;
    field.length = span.size;
    return field;
}

// The dissection's structure that begins where the facts' structure does, or nullptr.
const AdStructure* StructureAt(const Dissection& d, const AdvertStructure& fact) {
    for (const AdStructure& s : d.structures) {
        if (s.offset == fact.offset)
            return &s;
    }
    return nullptr;
}

// The beacon's identity in the texts of the fields the tree shows for it.
std::string BeaconIdentity(const Dissection& d, const AdStructure& s, BeaconKind kind,
                           const uint8_t* block) {
    const uint32_t first = s.firstField;
    const uint32_t end = s.firstField + s.fieldCount;
    switch (kind) {
        case BeaconKind::kIbeacon:
            return FieldText(d, first, end, FieldId::kIbeaconUuid, block) + " major " +
                   FieldText(d, first, end, FieldId::kIbeaconMajor, block) + " minor " +
                   FieldText(d, first, end, FieldId::kIbeaconMinor, block);
        case BeaconKind::kAltBeacon:
            return FieldText(d, first, end, FieldId::kAltBeaconId, block);
        case BeaconKind::kEddystoneUid: {
            const std::string nameSpace =
                FieldText(d, first, end, FieldId::kEddystoneNamespace, block);
            return nameSpace.empty()
                       ? std::string()
                       : nameSpace + " " +
                             FieldText(d, first, end, FieldId::kEddystoneInstance, block);
        }
        case BeaconKind::kEddystoneUrl:
            return FieldText(d, first, end, FieldId::kEddystoneUrl, block);
        case BeaconKind::kEddystoneEid:
            return FieldText(d, first, end, FieldId::kEddystoneEid, block);
        case BeaconKind::kEddystoneTlm:
        case BeaconKind::kNone:
            break;
    }
    return {};
}

// An advert without a beacon is named by what its manufacturer or service data holds: the
// first Microsoft CDP or Apple message, or BTHome.
void SummarizeOtherKind(const Dissection& d, const uint8_t* block, AdvertSummary& summary) {
    for (const AdStructure& s : d.structures) {
        if (s.problem || !s.hasType || (s.type != 0xFF && s.type != 0x16))
            continue;
        const uint32_t end = s.firstField + s.fieldCount;
        for (uint32_t k = s.firstField; k < end; ++k) {
            const Field& field = d.fields[k];
            if (field.id == FieldId::kCdpScenarioType) {
                summary.kind = "Microsoft CDP";
                summary.identity = FieldText(d, k, end, FieldId::kCdpDeviceType, block);
                return;
            }
            if (field.id == FieldId::kAppleMessage) {
                summary.kind = "Apple";
                summary.identity = field.text ? field.text : "";
                return;
            }
            if (field.id == FieldId::kBthomeDeviceInformation) {
                summary.kind = "BTHome";
                return;
            }
        }
    }
}

}  // namespace

AdvertSummary SummarizeAdvert(const Dissection& d, const AdvertFacts& facts, const uint8_t* block) {
    AdvertSummary summary;
    if (facts.HasName())
        summary.name = ValueText(NameField(facts), block);
    if (facts.manufacturerDataCount) {
        const AdvertStructure& first = facts.structures[facts.manufacturerData[0].structure];
        if (const AdStructure* s = StructureAt(d, first)) {
            if (const Field* company = d.Find(*s, FieldId::kCompany))
                summary.company = ValueText(*company, block);
        }
    }
    if (facts.beacon != BeaconKind::kNone) {
        summary.kind = BeaconKindName(facts.beacon);
        if (const AdStructure* s = StructureAt(d, facts.structures[facts.beaconStructure]))
            summary.identity = BeaconIdentity(d, *s, facts.beacon, block);
    } else {
        SummarizeOtherKind(d, block, summary);
    }
    return summary;
}

}  // namespace quorrel
