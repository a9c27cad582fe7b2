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

constexpr int64_t kIbeaconMessage = 0x02;

void SummarizeManufacturerData(const Dissection& d, const AdStructure& s, const uint8_t* block,
                               AdvertSummary& summary) {
    const uint32_t end = s.firstField + s.fieldCount;
    for (uint32_t k = s.firstField; k < end; ++k) {
        const Field& field = d.fields[k];
        if (field.id == FieldId::kCompany && summary.company.empty())
            summary.company = ValueText(field, block);
        if (field.id == FieldId::kAppleMessage && field.number == kIbeaconMessage) {
            summary.kind = "iBeacon";
            summary.identity = FieldText(d, k, end, FieldId::kIbeaconUuid, block) + " major " +
                               FieldText(d, k, end, FieldId::kIbeaconMajor, block) + " minor " +
                               FieldText(d, k, end, FieldId::kIbeaconMinor, block);
        }
        if (field.id == FieldId::kAltBeacon) {
            summary.kind = "AltBeacon";
            summary.identity = FieldText(d, k, end, FieldId::kAltBeaconId, block);
        }
        if (field.id == FieldId::kCdpScenarioType && summary.kind.empty()) {
            summary.kind = "Microsoft CDP";
            summary.identity = FieldText(d, k, end, FieldId::kCdpDeviceType, block);
        }
        if (field.id == FieldId::kAppleMessage && summary.kind.empty()) {
            summary.kind = "Apple";
            summary.identity = field.text ? field.text : "";
        }
    }
}

void SummarizeServiceData(const Dissection& d, const AdStructure& s, const uint8_t* block,
                          AdvertSummary& summary) {
    const uint32_t end = s.firstField + s.fieldCount;
    for (uint32_t k = s.firstField; k < end; ++k) {
        const Field& field = d.fields[k];
        if (field.id == FieldId::kEddystoneFrameType && field.text) {
            summary.kind = field.text;  // Eddystone-UID, -URL, -TLM, -EID
            const std::string nameSpace = FieldText(d, k, end, FieldId::kEddystoneNamespace, block);
            if (!nameSpace.empty()) {
                summary.identity =
                    nameSpace + " " + FieldText(d, k, end, FieldId::kEddystoneInstance, block);
            }
            const std::string url = FieldText(d, k, end, FieldId::kEddystoneUrl, block);
            if (!url.empty())
                summary.identity = url;
            const std::string eid = FieldText(d, k, end, FieldId::kEddystoneEid, block);
            if (!eid.empty())
                summary.identity = eid;
        }
        if (field.id == FieldId::kBthomeDeviceInformation && summary.kind.empty())
            summary.kind = "BTHome";
    }
}

}  // namespace

AdvertSummary SummarizeAdvert(const Dissection& d, const uint8_t* block) {
    AdvertSummary summary;
    for (const AdStructure& s : d.structures) {
        if (s.problem || !s.hasType)
            continue;
        switch (s.type) {
            case 0x08:
            case 0x09:
                // The complete name wins over a shortened one.
                if (summary.name.empty() || s.type == 0x09)
                    summary.name = FieldText(d, s.firstField, s.firstField + s.fieldCount,
                                             FieldId::kLocalName, block);
                break;
            case 0xFF:
                SummarizeManufacturerData(d, s, block, summary);
                break;
            case 0x16:
                // A beacon frame in manufacturer data (iBeacon, AltBeacon) names the kind
                // first; an Eddystone TLM frame beside it does not replace it.
                if (summary.kind.empty())
                    SummarizeServiceData(d, s, block, summary);
                break;
            default:
                break;
        }
    }
    return summary;
}

}  // namespace quorrel
