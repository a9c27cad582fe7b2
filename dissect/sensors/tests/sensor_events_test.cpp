// SPDX-License-Identifier: GPL-3.0-or-later
// Events told from their repeats by the feed's one analysis, report after report, for the
// cases the command line's and the gateway's tests do not send: BTHome devices without packet
// ids, several buttons in one advert, a dimmer, and the bound of advertisers kept.
#include "dissect/sensors/sensor_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/decoded_report.h"
#include "decode/scan_report_builder.h"
#include "decode/testing/hex_bytes.h"
#include "dissect/report_analysis.h"

namespace quorrel {
namespace {

// The analysis a feed lends every report it decodes, one report after the other.
class Feed {
public:
    // The events of one report of `advHex` from 11:22:33:44:55:<last>, as "key type count".
    std::vector<std::string> Hear(const std::string& advHex, uint8_t last = 0x66) {
        const std::vector<uint8_t> bytes =
            BuildScanReport({0x11, 0x22, 0x33, 0x44, 0x55, last}, -60, Hex(advHex));
        DecodedReport report(bytes.data(), bytes.size());
        report.analysis = &analysis_;
        analysis_.Reset(report);
        std::vector<std::string> events;
        for (const SensorEvent& event : analysis_.events())
            events.push_back(std::string(event.key) + " " + event.type + " " +
                             std::to_string(event.count));
        return events;
    }

private:
    ReportAnalysis analysis_;
};

using Events = std::vector<std::string>;

// An advert of BTHome's service data, its objects given as hex with spaces.
std::string BthomeAdvert(const std::string& objects) {
    std::string hex;
    for (char ch : objects) {
        if (ch != ' ')
            hex += ch;
    }
    char length[3];
    std::snprintf(length, sizeof length, "%02x", unsigned(hex.size() / 2 + 3));
    return std::string("020106 ") + length + "16d2fc" + hex;
}

TEST(SensorEvents, SequencesOfAdverts) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, Events>> adverts;  // BTHome objects after 0x40/0x44
    };
    const Case cases[] = {
        {"without packet ids, a press repeated is one event until an advert without it",
         {{"40 3a01", {"button press 1"}},
          {"40 3a01", {}},
          {"40 0164", {}},
          {"40 3a01", {"button press 1"}},
          {"40 3a04", {"button long_press 1"}}}},
        {"with packet ids, only a new id is a new press, whatever the values",
         {{"40 0007 3a01", {"button press 1"}},
          {"40 0007 3a01", {}},
          {"40 0008 3a01", {"button press 1"}},
          {"40 0008 3a01", {}},
          {"40 0009 3a00", {}},
          {"40 000a 3a80", {"button hold_press 1"}}}},
        {"several buttons: each pressed one is an event, the others none",
         {{"40 0001 3a00 3a02 3a00 3a01", {"button2 double_press 1", "button4 press 1"}},
          {"40 0001 3a00 3a02 3a00 3a01", {}},
          {"40 0002 3a03 3a00 3a00 3a00", {"button1 triple_press 1"}}}},
        {"a dimmer's turn, with its steps",
         {{"40 3c0103", {"dimmer rotate_left 3"}},
          {"40 3c0103", {}},
          {"40 3c0205", {"dimmer rotate_right 5"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feed feed;
        for (const auto& [objects, expected] : c.adverts)
            EXPECT_EQ(feed.Hear(BthomeAdvert(objects)), expected) << objects;
    }
}

TEST(SensorEvents, AdvertsWithoutEventKeysHaveNoneAndTakeNoPlace) {
    SensorEventTracker tracker;
    SensorReading thermometer;
    thermometer.model = "LYWSD03MMC";
    thermometer.values.push_back({"tempc", 21.5});
    thermometer.values.push_back({"packet", 7});
    EXPECT_TRUE(tracker.Observe("A4:C1:38:11:22:33", thermometer).empty());
    EXPECT_EQ(tracker.tracked(), 0u);
}

TEST(SensorEvents, TheAdvertisersKeptAreBoundedAndForgottenOnesStartAfresh) {
    SensorEventTracker tracker;
    SensorReading counter;
    counter.model = "Contact Sensor";
    counter.values.push_back({"push_ct", 3});
    for (size_t k = 0; k <= SensorEventTracker::kMaxAdvertisers; ++k)
        tracker.Observe("address " + std::to_string(k), counter);
    EXPECT_EQ(tracker.tracked(), SensorEventTracker::kMaxAdvertisers);
    // The first one made room: its next value is where it stands again, no event.
    counter.values[0].number = 4;
    EXPECT_TRUE(tracker.Observe("address 0", counter).empty());
    EXPECT_EQ(tracker.Observe("address 2", counter).size(), 1u);
    tracker.Forget({"address 2"});
    counter.values[0].number = 5;
    EXPECT_TRUE(tracker.Observe("address 2", counter).empty());
}

}  // namespace
}  // namespace quorrel
