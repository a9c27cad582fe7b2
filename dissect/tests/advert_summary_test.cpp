// SPDX-License-Identifier: GPL-3.0-or-later
// The detail window's headline: name, company, beacon kind and identity of one advert.
#include <gtest/gtest.h>

#include "dissect/ad_dissector.h"
#include "dissect/advert_summary.h"
#include "dissect/tests/tree_text.h"
#include "dissect/value_text.h"

namespace quorrel::test {
namespace {

// Runs hand-written adverts through the dissector and checks the four summary texts, then the
// field ids that lookups depend on. Hex turns a row's text into bytes, DissectAdvData builds the
// field tree, ReadAdvertFacts fills the facts from the same bytes, and SummarizeAdvert combines
// the two. The second test leaves the summary out and finds fields by id directly, so a failure
// there points at a decoder rather than at the summary.
struct SummaryCase {
    const char* hex;
    AdvertSummary expected;
};

TEST(AdvertSummary, NameCompanyKindAndIdentity) {
    // Expected texts stand in the order name, company, kind, identity, and an empty string means
    // that part has nothing to show. The second row carries the shortened name AB (type 08) before
    // the complete name ABC (type 09), and the complete one must win. The last row has a company
    // but no beacon kind, so kind and identity stay empty.
    const SummaryCase cases[] = {
        {"0201061aff4c000215ecb0583ad71b43d2a4fdd5367063032d17030005c8",
         {"", "Apple, Inc. (0x004C)", "iBeacon",
          "ecb0583a-d71b-43d2-a4fd-d5367063032d major 5891 minor 5"}},
        {"0308414204094142431716aafe00e7edd1ebeac04e5defa0170123456789ab0000",
         {"ABC", "", "Eddystone-UID", "edd1ebeac04e5defa017 0123456789ab"}},
        {"1316aafe10eb03676f6f2e676c2f53367a543650",
         {"", "", "Eddystone-URL", "https://goo.gl/S6zT6P"}},
        {"1bff1801beac2f234454cf6d4a0fadf2f4911ba9ffa600010002c500",
         {"", "Radius Networks, Inc. (0x0118)", "AltBeacon",
          "2f234454cf6d4a0fadf2f4911ba9ffa600010002"}},
        {"0201061716d2fc440c502841540843660362c091210063809d0500", {"", "", "BTHome", ""}},
        {"1eff06000109200284eef462d7aa9628a501d3a18c43d7f952cf3742d96d55",
         {"", "Microsoft (0x0006)", "Microsoft CDP", "Windows 10 Desktop (0x09)"}},
        {"07ff4c0012023302", {"", "Apple, Inc. (0x004C)", "Apple", "Find My"}},
        {"0509484f4d4502010607ffc40031702005", {"HOME", "LG Electronics (0x00C4)", "", ""}},
    };
    for (const SummaryCase& c : cases) {
        const std::vector<uint8_t> block = Hex(c.hex);
        Dissection d;
        DissectAdvData(block.data(), block.size(), d);
        AdvertFacts facts;
        ReadAdvertFacts(block.data(), block.size(), facts);
        const AdvertSummary summary = SummarizeAdvert(d, facts, block.data());
        EXPECT_EQ(summary.name, c.expected.name) << c.hex;
        EXPECT_EQ(summary.company, c.expected.company) << c.hex;
        EXPECT_EQ(summary.kind, c.expected.kind) << c.hex;
        EXPECT_EQ(summary.identity, c.expected.identity) << c.hex;
    }
}

// The summary and the published fields find fields by these identifiers, not by their
// labels: each decoder must set them.
TEST(FieldIds, DecodersMarkTheFieldsOthersLookUp) {
    struct IdCase {
        const char* hex;
        FieldId id;
        const char* text;
    };
    // The name row expects AB, the earlier of that advert's two names, where the summary test
    // expects ABC from the same bytes. In 020af8 the value byte f8 is 248 and is read as signed:
    // 248 - 256 = -8 dBm.
    const IdCase cases[] = {
        {"0201061aff4c000215ecb0583ad71b43d2a4fdd5367063032d17030005c8", FieldId::kCompany,
         "Apple, Inc. (0x004C)"},
        {"0201061aff4c000215ecb0583ad71b43d2a4fdd5367063032d17030005c8", FieldId::kIbeaconUuid,
         "ecb0583a-d71b-43d2-a4fd-d5367063032d"},
        {"0201061aff4c000215ecb0583ad71b43d2a4fdd5367063032d17030005c8", FieldId::kIbeaconMajor,
         "5891"},
        {"0201061aff4c000215ecb0583ad71b43d2a4fdd5367063032d17030005c8", FieldId::kIbeaconMinor,
         "5"},
        {"0201061aff4c000215ecb0583ad71b43d2a4fdd5367063032d17030005c8",
         FieldId::kIbeaconMeasuredPower, "-56 dBm"},
        {"0308414204094142431716aafe00e7edd1ebeac04e5defa0170123456789ab0000", FieldId::kLocalName,
         "AB"},
        {"0308414204094142431716aafe00e7edd1ebeac04e5defa0170123456789ab0000",
         FieldId::kEddystoneInstance, "0123456789ab"},
        {"0308414204094142431716aafe00e7edd1ebeac04e5defa0170123456789ab0000",
         FieldId::kServiceDataUuid, "Eddystone (0xFEAA)"},
        {"020af8", FieldId::kTxPower, "-8 dBm"},
    };
    for (const IdCase& c : cases) {
        const std::vector<uint8_t> block = Hex(c.hex);
        Dissection d;
        DissectAdvData(block.data(), block.size(), d);
        const Field* field = d.Find(0, uint32_t(d.fields.size()), c.id);
        // An ASSERT because the next check dereferences the pointer. A missing id therefore ends
        // the test, and the rows after it do not run.
        ASSERT_NE(field, nullptr) << c.hex << " " << int(c.id);
        EXPECT_EQ(ValueText(*field, block.data()), c.text) << c.hex << " " << int(c.id);
    }
}

}  // namespace
}  // namespace quorrel::test
