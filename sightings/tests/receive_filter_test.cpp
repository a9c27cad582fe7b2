// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/receive_filter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quorrel {
namespace {

// Checks the path from the texts of the filter controls to a verdict: ReadFilterNumber parses a
// numeric field, ReadReceiveFilter turns a FilterTexts into a ReceiveFilter, and the two Passes
// functions judge a sighting by that filter. A text that is no number is not an error but falls
// back to a low floor. The statistics verdict draws on the RSSI, count, address, name and beacon
// settings, the record verdict on the RSSI and address ones alone.
TEST(ReadFilterNumber, WholeTrimmedSignedDecimalOrNothing) {
    struct Case {
        const char* text;
        // The optional keeps a typed 0 apart from a text that is no number, for which the filter
        // puts in its own floor: -1000 for RSSI, 0 for the count.
        std::optional<int32_t> value;
    } cases[] = {
        {"-68", -68},
        {"  -70  ", -70},
        {"\t-70\r\n", -70},
        {"+5", 5},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"-70dB", std::nullopt},
        {"- 5", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"1 2", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"0x10", std::nullopt},
        {"3.5", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadFilterNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

// Address parts are raised to upper case so that a typed 6b:cd finds 6B:CD in a record. A name is
// trimmed but keeps its case, because names are matched with case.
TEST(ReadReceiveFilter, DefaultsTrimmingAndUpperCaseForAddressesOnly) {
    FilterTexts texts;
    texts.enabled = true;
    texts.rssi = "abc";
    texts.times = " 3 ";
    texts.mac = " 6b:cd\t";
    texts.macNot = "ab";
    texts.name = "  Tag ";
    texts.beaconsOnly = true;
    ReceiveFilter filter = ReadReceiveFilter(texts);
    EXPECT_TRUE(filter.enabled);
    EXPECT_EQ(filter.rssiFloor, -1000);
    EXPECT_EQ(filter.countFloor, 3);
    EXPECT_EQ(filter.macIncludes, "6B:CD");
    EXPECT_EQ(filter.macExcludes, "AB");
    EXPECT_EQ(filter.nameIncludes, "Tag");
    EXPECT_TRUE(filter.beaconsOnly);

    FilterTexts empty;
    // Has to be emptied by hand: a default FilterTexts starts at -68, which would hide the
    // fallback to -1000.
    empty.rssi = "";
    empty.times = "x";
    ReceiveFilter defaults = ReadReceiveFilter(empty);
    EXPECT_EQ(defaults.rssiFloor, -1000);
    EXPECT_EQ(defaults.countFloor, 0);
    EXPECT_EQ(ReadReceiveFilter(FilterTexts{}).rssiFloor, -68);  // the window's start value
}

// The texts are copied without a length check, so mac and name must fit the record's fixed fields,
// 19 and 31 characters.
SightingRecord Record(const char* mac, int lastRssi, int count, const char* name = "",
                      bool beacon = false) {
    SightingRecord r;
    std::strcpy(r.mac, mac);
    r.lastRssi = lastRssi;
    r.minRssi = -100;  // the lowest and highest never matter
    r.maxRssi = 0;
    r.count = count;
    std::strcpy(r.name, name);
    r.isBeacon = beacon ? 1 : 0;
    return r;
}

// The empty default replaces the start value of -68, so the RSSI floor falls to -1000 and a case
// that sets one other field is decided by that field alone.
FilterTexts On(std::string rssi = "") {
    FilterTexts texts;
    texts.enabled = true;
    texts.rssi = rssi;
    return texts;
}

TEST(PassesStatsFilter, SixTests) {
    const SightingRecord plain = Record("6B:CD:FE:4D:AB:10", -68, 3, "Tag-7");
    // Takes the texts by value, so a change made for one case cannot reach another.
    auto with = [](FilterTexts texts, auto change) {
        change(texts);
        return texts;
    };
    struct Case {
        const char* what;
        FilterTexts texts;
        SightingRecord record;
        bool passes;
    } cases[] = {
        {"filter off passes anything",
         with(FilterTexts{}, [](FilterTexts& t) { t.rssi = "0", t.name = "x", t.times = "9"; }),
         plain, true},
        {"RSSI equal to the floor", On("-68"), plain, true},
        {"RSSI below the floor", On("-68"), Record("A", -69, 1), false},
        {"only the latest RSSI counts", On("-68"), Record("A", -69, 1), false},
        {"empty floor lets -1000 pass", On(""), Record("A", -1000, 1), true},
        {"empty floor stops -1001", On(""), Record("A", -1001, 1), false},
        {"malformed floor acts as empty", On("-70dB"), Record("A", -1000, 1), true},
        {"count equal to the floor", with(On(), [](FilterTexts& t) { t.times = "3"; }), plain,
         true},
        {"count below the floor", with(On(), [](FilterTexts& t) { t.times = "4"; }), plain, false},
        {"address contains, any case typed", with(On(), [](FilterTexts& t) { t.mac = "cd:fe"; }),
         plain, true},
        {"address does not contain", with(On(), [](FilterTexts& t) { t.mac = "CD:FF"; }), plain,
         false},
        {"address excluded", with(On(), [](FilterTexts& t) { t.macNot = "ab"; }), plain, false},
        {"address not excluded", with(On(), [](FilterTexts& t) { t.macNot = "AC"; }), plain, true},
        {"name contains", with(On(), [](FilterTexts& t) { t.name = "Tag"; }), plain, true},
        {"name case differs", with(On(), [](FilterTexts& t) { t.name = "TAG"; }), plain, false},
        {"no name fails a name test", with(On(), [](FilterTexts& t) { t.name = "T"; }),
         Record("A", -1, 1), false},
        {"beacons only, not a beacon", with(On(), [](FilterTexts& t) { t.beaconsOnly = true; }),
         plain, false},
        {"beacons only, a beacon", with(On(), [](FilterTexts& t) { t.beaconsOnly = true; }),
         Record("A", -1, 1, "", true), true},
        {"all tests at once",
         with(On("-70"),
              [](FilterTexts& t) {
                  // Both floors are met exactly (RSSI -70, count 2), which shows that equality
                  // still passes when the tests are combined.
                  t.times = "2", t.mac = "6b", t.macNot = "00", t.name = "Tag",
                  t.beaconsOnly = true;
              }),
         Record("6B:CD:FE:4D:AB:10", -70, 2, "Tag", true), true},
    };
    for (const Case& c : cases) {
        // Each case starts from typed texts, so parsing is covered too: "-70dB" reaches the
        // verdict as a floor of -1000.
        EXPECT_EQ(PassesStatsFilter(ReadReceiveFilter(c.texts), c.record), c.passes) << c.what;
    }
}

TEST(PassesRecordFilter, OnlyRssiAndAddressTestsApply) {
    FilterTexts texts = On("-68");
    // Any of these three settings would reject the sighting if it were consulted, so the pass at
    // -68 below shows that they are ignored.
    texts.times = "1000";
    texts.name = "nobody";
    texts.beaconsOnly = true;
    ReceiveFilter filter = ReadReceiveFilter(texts);
    EXPECT_TRUE(PassesRecordFilter(filter, "6B:CD:FE:4D:AB:10", -68));
    EXPECT_FALSE(PassesRecordFilter(filter, "6B:CD:FE:4D:AB:10", -69));

    texts.mac = "fe:4d";
    texts.macNot = "10";
    // The filter holds parsed values, so changed texts count only once they are read again.
    filter = ReadReceiveFilter(texts);
    EXPECT_FALSE(PassesRecordFilter(filter, "6B:CD:FE:4D:AB:10", -50));  // excluded
    EXPECT_TRUE(PassesRecordFilter(filter, "6B:CD:FE:4D:AB:11", -50));
    EXPECT_FALSE(PassesRecordFilter(filter, "6B:CD:FE:4E:AB:11", -50));  // not included

    // With the filter off nothing is tested: this address lacks FE:4D and contains the excluded
    // 10, and -2000 lies below even the fallback floor.
    texts.enabled = false;
    EXPECT_TRUE(PassesRecordFilter(ReadReceiveFilter(texts), "6B:CD:FE:4E:AB:10", -2000));
}

}  // namespace
}  // namespace quorrel
