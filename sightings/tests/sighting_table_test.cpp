// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/sighting_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quorrel {
namespace {

const char* const kA = "6B:CD:FE:4D:AB:10";
const char* const kB = "11:22:33:44:55:66";

TEST(SightingTable, FirstReportCreatesAndLaterReportsUpdate) {
    SightingTable table;
    EXPECT_EQ(table.RecordSighting(kA, -60, 100), 0u);
    EXPECT_EQ(table.RecordSighting(kB, -40, 101), 1u);
    const SightingRecord& a = table[0];
    EXPECT_STREQ(a.mac, kA);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(a.lastRssi, -60);
    EXPECT_EQ(a.minRssi, -60);
    EXPECT_EQ(a.maxRssi, -60);
    EXPECT_EQ(a.firstSeen, 100);
    EXPECT_EQ(a.lastSeen, 100);
    EXPECT_EQ(a.isBeacon, 0);
    EXPECT_STREQ(a.name, "");
    EXPECT_STREQ(a.remark, "");

    EXPECT_EQ(table.RecordSighting(kA, -70, 105), 0u);
    EXPECT_EQ(table.RecordSighting(kA, -65, 107), 0u);
    EXPECT_EQ(table.RecordSighting(kA, -70, 108), 0u);  // equal to the lowest: no change
    EXPECT_EQ(table.RecordSighting(kA, -60, 109), 0u);  // equal to the highest: no change
    EXPECT_EQ(a.count, 5);
    EXPECT_EQ(a.lastRssi, -60);
    EXPECT_EQ(a.minRssi, -70);
    EXPECT_EQ(a.maxRssi, -60);
    EXPECT_EQ(a.firstSeen, 100);
    EXPECT_EQ(a.lastSeen, 109);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].count, 1);
}

TEST(SightingTable, KeyIsTheWholeTextWithCase) {
    SightingTable table;
    table.RecordSighting("6B:CD:FE:4D:AB:10", -1, 0);
    table.RecordSighting("6b:cd:fe:4d:ab:10", -1, 0);
    table.RecordSighting("6B:CD:FE:4D:AB:1", -1, 0);
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.Find("6B:CD:FE:4D:AB:1"), 2u);
    EXPECT_EQ(table.Find("6B:CD:FE:4D:AB:10"), 0u);
    EXPECT_EQ(table.Find("6B:CD:FE:4D:AB"), std::nullopt);
    // Texts of an address's length that are not one in upper-case hex are keys of their own,
    // each found again, and never taken for the address they resemble.
    const char* const lookAlikes[] = {"6B-CD-FE-4D-AB-10", "6B:CD:FE:4D:AB:1G", "6b:CD:FE:4D:AB:10",
                                      "6B:CD:FE:4D:AB10:"};
    for (const char* text : lookAlikes)
        table.RecordSighting(text, -1, 0);
    EXPECT_EQ(table.size(), 7u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(table.Find(lookAlikes[i]), 3 + i) << lookAlikes[i];
    EXPECT_EQ(table.Find("6B:CD:FE:4D:AB:10"), 0u);
    EXPECT_EQ(table.Find("6b:cd:fe:4d:ab:10"), 1u);
    EXPECT_EQ(table.Find("6B:CD:FE:4D:AB:11"), std::nullopt);
}

TEST(SightingTable, NamesAndRemarksOnlyForKnownAddresses) {
    SightingTable table;
    EXPECT_EQ(table.SetSightingName(kA, "Tag"), std::nullopt);
    EXPECT_EQ(table.SetSightingRemark(kA, "r"), std::nullopt);
    EXPECT_TRUE(table.empty());

    table.RecordSighting(kA, -1, 0);
    EXPECT_EQ(table.SetSightingName(kA, "First"), 0u);
    EXPECT_EQ(table.SetSightingName(kA, "Tag"), 0u);
    table.RecordSighting(kA, -1, 0);  // a report without a name keeps it
    EXPECT_STREQ(table[0].name, "Tag");

    EXPECT_EQ(table.SetSightingRemark(kA, "[IBEACON] x"), 0u);
    EXPECT_STREQ(table[0].remark, "[IBEACON] x");
    EXPECT_EQ(table[0].isBeacon, 1);
    table.SetSightingRemark(kA, "");
    EXPECT_STREQ(table[0].remark, "");
    EXPECT_EQ(table[0].isBeacon, 1);
}

TEST(SightingTable, OverlongTextsAreCutToTheirFields) {
    SightingTable table;
    std::string longAddress(40, 'A');
    table.RecordSighting(longAddress, -1, 0);
    EXPECT_EQ(std::string(table[0].mac), std::string(19, 'A'));
    // Lookups cut the same way, so the stored key is found again.
    EXPECT_EQ(table.Find(longAddress), 0u);
    table.RecordSighting(longAddress, -1, 0);
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].count, 2);

    table.SetSightingName(longAddress, std::string(50, 'n'));
    table.SetSightingRemark(longAddress, std::string(300, 'r'));
    EXPECT_EQ(std::string(table[0].name), std::string(31, 'n'));
    EXPECT_EQ(std::string(table[0].remark), std::string(127, 'r'));
}

TEST(SightingTable, ClearStartsAfresh) {
    SightingTable table;
    table.RecordSighting(kA, -50, 10);
    table.RecordSighting(kB, -50, 10);
    table.RecordSighting(kA, -50, 11);
    table.Clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.Find(kA), std::nullopt);
    EXPECT_EQ(table.RecordSighting(kB, -40, 20), 0u);
    EXPECT_EQ(table.RecordSighting(kA, -45, 21), 1u);
    EXPECT_EQ(table[1].count, 1);
    EXPECT_EQ(table[1].firstSeen, 21);
}

TEST(SightingTable, ManyAddressesKeepTheirOrderAndKeys) {
    // Enough records to make the storage grow many times; every key must still be found.
    SightingTable table;
    char address[18];
    for (int i = 0; i < 50000; ++i) {
        std::snprintf(address, sizeof address, "00:00:00:%02X:%02X:%02X", i >> 16, (i >> 8) & 255,
                      i & 255);
        ASSERT_EQ(table.RecordSighting(address, -i % 100, i), size_t(i));
    }
    for (int i = 0; i < 50000; i += 997) {
        std::snprintf(address, sizeof address, "00:00:00:%02X:%02X:%02X", i >> 16, (i >> 8) & 255,
                      i & 255);
        ASSERT_EQ(table.Find(address), size_t(i));
        ASSERT_STREQ(table[size_t(i)].mac, address);
    }
}

TEST(SightingTable, RestoredRecordsKeepEveryFieldAndAreFoundByAddress) {
    SightingTable table;
    table.RecordSighting(kB, -50, 10);
    SightingRecord stored;
    std::snprintf(stored.mac, sizeof stored.mac, "%s", kA);
    stored.lastRssi = -61;
    stored.minRssi = -80;
    stored.maxRssi = -40;
    stored.count = 1234;
    stored.firstSeen = 100;
    stored.lastSeen = 200;
    stored.isBeacon = 1;
    std::snprintf(stored.name, sizeof stored.name, "tag");
    std::snprintf(stored.remark, sizeof stored.remark, "iBeacon");
    EXPECT_EQ(table.Restore(stored), 1u);
    const SightingRecord& restored = table[1];
    EXPECT_STREQ(restored.mac, kA);
    EXPECT_EQ(restored.lastRssi, -61);
    EXPECT_EQ(restored.minRssi, -80);
    EXPECT_EQ(restored.maxRssi, -40);
    EXPECT_EQ(restored.count, 1234);
    EXPECT_EQ(restored.firstSeen, 100);
    EXPECT_EQ(restored.lastSeen, 200);
    EXPECT_EQ(restored.isBeacon, 1);
    EXPECT_STREQ(restored.name, "tag");
    EXPECT_STREQ(restored.remark, "iBeacon");
    EXPECT_EQ(table.Find(kA), 1u);

    stored.count = 7;  // the same address again replaces the record in its place
    EXPECT_EQ(table.Restore(stored), 1u);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].count, 7);
    EXPECT_EQ(table.RecordSighting(kA, -70, 300), 1u);
    EXPECT_EQ(table[1].count, 8);
}

// Forgetting closes the gaps in one pass: the records kept keep their order and fields, each
// is found again under its new index, addresses and other keys alike, and a record forgotten
// comes back as a new one at the end when it is heard again.
TEST(SightingTable, ForgettingKeepsTheOthersInOrderAndFindable) {
    struct Case {
        const char* name;
        std::vector<int64_t> heardSeconds;  // of records 0, 1, 2, ...
        int64_t before;
        std::vector<size_t> kept;  // the records left, in order
    };
    const Case cases[] = {
        {"nothing old enough", {10, 11, 12, 13}, 10, {0, 1, 2, 3}},
        {"the oldest first", {10, 11, 12, 13}, 12, {2, 3}},
        {"holes in the middle", {20, 11, 22, 13, 24}, 15, {0, 2, 4}},
        {"the last one", {20, 21, 22, 3}, 15, {0, 1, 2}},
        {"everyone", {1, 2, 3}, 100, {}},
    };
    // Two keys that are not addresses, so that their index entries must move too.
    const std::vector<std::string> keys = {kA, "odd key", kB, "AA:BB:CC:DD:EE:FF", "#"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SightingTable table;
        for (size_t i = 0; i < c.heardSeconds.size(); ++i) {
            table.RecordSighting(keys[i], -int32_t(i), c.heardSeconds[i]);
            table.SetSightingName(keys[i], "n" + std::to_string(i));
        }
        std::vector<std::string> forgotten;
        const size_t removed = table.ForgetHeardBefore(c.before * 1'000'000, forgotten);
        ASSERT_EQ(table.size(), c.kept.size());
        EXPECT_EQ(removed, c.heardSeconds.size() - c.kept.size());
        EXPECT_EQ(forgotten.size(), removed);
        for (size_t row = 0; row < c.kept.size(); ++row) {
            const std::string& key = keys[c.kept[row]];
            EXPECT_EQ(table[row].mac, key);
            EXPECT_EQ(table[row].name, "n" + std::to_string(c.kept[row]));
            EXPECT_EQ(table.Find(key), row);
        }
        for (const std::string& gone : forgotten)
            EXPECT_EQ(table.Find(gone), std::nullopt) << gone;
        // Heard again, a forgotten advertiser starts afresh at the end.
        for (const std::string& gone : forgotten) {
            const size_t index = table.RecordSighting(gone, -1, 200);
            EXPECT_EQ(index, table.size() - 1);
            EXPECT_EQ(table[index].count, 1);
        }
        for (size_t row = 0; row < table.size(); ++row)
            EXPECT_EQ(table.Find(table[row].mac), row);
    }
}

// The time forgetting goes by is the one the caller gave, not the report's own time.
TEST(SightingTable, ForgettingFollowsTheHeardTime) {
    SightingTable table;
    table.RecordSighting(kA, -50, /*now=*/100, /*heardUs=*/5'000'000);
    table.RecordSighting(kB, -50, /*now=*/1, /*heardUs=*/9'000'000);
    std::vector<std::string> forgotten;
    EXPECT_EQ(table.ForgetHeardBefore(6'000'000, forgotten), 1u);
    EXPECT_EQ(forgotten, std::vector<std::string>{kA});
    EXPECT_EQ(table.Find(kB), 0u);
    table.Clear();
    EXPECT_EQ(table.ForgetHeardBefore(INT64_MAX, forgotten), 0u);
}

}  // namespace
}  // namespace quorrel
