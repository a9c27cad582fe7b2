// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/advert_summary.h"

#include <cstring>

#include "dissect/value_text.h"

namespace quorrel {

namespace {

bool Named(const Field& field, const char* name) {
    return std::strcmp(field.name, name) == 0;
}

// The value text of the first field called `name` among `count` fields from `first`.
std::string FieldText(const Dissection& d, uint32_t first, uint32_t count, const char* name,
                      const uint8_t* block) {
    for (uint32_t k = first; k < first + count; ++k) {
        if (Named(d.fields[k], name))
            return ValueText(d.fields[k], block);
    }
    return {};
}

void SummarizeManufacturerData(const Dissection& d, const AdStructure& s, const uint8_t* block,
                               AdvertSummary& summary) {
    const uint32_t end = s.firstField + s.fieldCount;
    for (uint32_t k = s.firstField; k < end; ++k) {
        const Field& field = d.fields[k];
        if (Named(field, "Company") && summary.company.empty())
            summary.company = ValueText(field, block);
        if (Named(field, "Message") && field.text && std::strcmp(field.text, "iBeacon") == 0) {
            summary.kind = "iBeacon";
            summary.identity = FieldText(d, k, end - k, "Proximity UUID", block) + " major " +
                               FieldText(d, k, end - k, "Major", block) + " minor " +
                               FieldText(d, k, end - k, "Minor", block);
        }
        if (Named(field, "AltBeacon")) {
            summary.kind = "AltBeacon";
            summary.identity = FieldText(d, k, end - k, "Beacon id", block);
        }
        if (Named(field, "Scenario type") && summary.kind.empty()) {
            summary.kind = "Microsoft CDP";
            summary.identity = FieldText(d, k, end - k, "Device type", block);
        }
        if (Named(field, "Message") && summary.kind.empty()) {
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
        if (Named(field, "Frame type") && field.text) {
            summary.kind = field.text;  // Eddystone-UID, -URL, -TLM, -EID
            const std::string nameSpace = FieldText(d, k, end - k, "Namespace", block);
            if (!nameSpace.empty())
                summary.identity = nameSpace + " " + FieldText(d, k, end - k, "Instance", block);
            const std::string url = FieldText(d, k, end - k, "URL", block);
            if (!url.empty())
                summary.identity = url;
            const std::string eid = FieldText(d, k, end - k, "Ephemeral identifier", block);
            if (!eid.empty())
                summary.identity = eid;
        }
        if (Named(field, "Device information") && summary.kind.empty())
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
                    summary.name = FieldText(d, s.firstField, s.fieldCount, "Name", block);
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
