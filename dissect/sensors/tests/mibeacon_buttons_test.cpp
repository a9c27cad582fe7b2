// SPDX-License-Identifier: GPL-3.0-or-later
// MiBeacon's buttons, switches, remotes and dimmer: real adverts with the presses their
// sources give, and a press heard again in its repeats.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "decode/decoded_report.h"
#include "decode/scan_report_builder.h"
#include "decode/testing/hex_bytes.h"
#include "dissect/report_analysis.h"
#include "dissect/sensors/sensor_events.h"
#include "dissect/sensors/tests/sensor_test_adverts.h"

namespace quorrel {
namespace {

constexpr uint16_t kMiBeacon = 0xFE95;

using Values = std::map<std::string, double>;
using Events = std::vector<std::string>;

// The bind keys the sources publish with their encrypted adverts.
const char kKeys[] =
    "DC:ED:83:87:12:73 b93eb3787eabda352edd94b667f5d5a9\n"
    "A4:C1:38:A5:B9:AD a74510b40386d35ae6227a7451efc76e\n"
    "18:C2:3C:24:37:05 7202a2d4201bbf82ea5bb3705657c32a\n"
    "18:C2:3C:2A:69:0D c533a5ab361b0a24de4d21d1d9a3d8a1\n"
    "08:B9:5F:20:6E:11 59ba8eef0f5351bb09d6896762d5afa5\n";

TEST(MiBeaconButtons, AdvertsGiveTheirPressesAndOneEventEach) {
    const SensorKeys keys = KeysOf(kKeys);
    struct Case {
        const char* data;
        const char* address;
        const char* model;
        Values values;
        Events events;  // of the advert heard first, as "key type"
    };
    const Case cases[] = {
        {"5040 bf07 01 01bf0738c1a4 011003 000000",
         "A4:C1:38:07:BF:01",
         "YLAI003",
         {{"packet", 1}, {"button", 1}},
         {"button press"}},
        // The remote's first key (on).
        {"5030 5301 3f 7450e94124f8 011003 000000",
         "F8:24:41:E9:50:74",
         "YLYK01YL",
         {{"packet", 63}, {"button1", 1}},
         {"button1 press"}},
        {"5040 6815 01 01681538c1a4 011003 000000",
         "A4:C1:38:15:68:01",
         "K9B-1BTN",
         {{"packet", 1}, {"button", 1}},
         {"button press"}},
        // Both keys at once.
        {"5040 6915 01 01691538c1a4 011003 020000",
         "A4:C1:38:15:69:01",
         "K9B-2BTN",
         {{"packet", 1}, {"button1", 1}, {"button2", 1}},
         {"button1 press", "button2 press"}},
        // All three keys held: the wall switches' press 1 is a long press.
        {"5040 fd0d 01 01fd0d38c1a4 011003 060001",
         "A4:C1:38:0D:FD:01",
         "K9B-3BTN",
         {{"packet", 1}, {"button1", 4}, {"button2", 4}, {"button3", 4}},
         {"button1 long_press", "button2 long_press", "button3 long_press"}},
        // The dimmer's objects as its sources decrypt them: one press, one step left.
        {"5030 b603 d2 8b98c54124f8 011003 000103",
         "F8:24:41:C5:98:8B",
         "YLKG07YL",
         {{"packet", 210}, {"button", 1}},
         {"button press"}},
        {"5030 b603 36 8b98c54124f8 011003 00ff04",
         "F8:24:41:C5:98:8B",
         "YLKG07YL",
         {{"packet", 54}, {"dimmer", 1}, {"steps", 1}},
         {"dimmer rotate_left"}},
        // Encrypted version 5: the right key of the two-key switch.
        {"5859 4919 4f 73128783eddc 0b3438 0a0200 008d49ae28",
         "DC:ED:83:87:12:73",
         "XMWXKG01YL",
         {{"packet", 79}, {"button2", 1}},
         {"button2 press"}},
        {"5859 bb38 04 adb9a538c1a4 dc10b5 040000 2c122fb6",
         "A4:C1:38:A5:B9:AD",
         "PTX_YK1_QMIMB",
         {{"packet", 4}, {"button", 1}},
         {"button press"}},
        {"5859 8723 35 0537243cc218 d67794 020000 cb2de309",
         "18:C2:3C:24:37:05",
         "XMWXKG01LM",
         {{"packet", 53}, {"button", 1}},
         {"button press"}},
        {"5859 8723 01 0d692a3cc218 f397dd 090000 79826b9d",
         "18:C2:3C:2A:69:0D",
         "XMWXKG01LM",
         {{"packet", 1}, {"button", 2}},
         {"button double_press"}},
        {"5859 8723 03 0d692a3cc218 258824 090000 a360b8a1",
         "18:C2:3C:2A:69:0D",
         "XMWXKG01LM",
         {{"packet", 3}, {"button", 4}},
         {"button long_press"}},
        {"5859 6859 52 116e205fb908 302654 8d0200 00ce31cfc3",
         "08:B9:5F:20:6E:11",
         "XMWS01XS",
         {{"packet", 82}, {"button1", 1}},
         {"button1 press"}},
        {"5859 6859 51 116e205fb908 d91bd5 850200 0007cca849",
         "08:B9:5F:20:6E:11",
         "XMWS01XS",
         {{"packet", 81}, {"button2", 2}},
         {"button2 double_press"}},
        {"5859 6859 53 116e205fb908 f37851 810200 00eac183f4",
         "08:B9:5F:20:6E:11",
         "XMWS01XS",
         {{"packet", 83}, {"button2", 4}},
         {"button2 long_press"}},
        // Built from the adverts above by changing the object's bytes: the dimmer held for
        // 2 s, turned 3 steps right, turned 2 steps left while pressed, pressed 4 times; the
        // remote's M key held; keys that the devices do not have.
        {"5030 b603 d3 8b98c54124f8 011003 010203",
         "F8:24:41:C5:98:8B",
         "YLKG07YL",
         {{"packet", 211}, {"button", 4}, {"duration", 2}},
         {"button long_press"}},
        {"5030 b603 d4 8b98c54124f8 011003 000304",
         "F8:24:41:C5:98:8B",
         "YLKG07YL",
         {{"packet", 212}, {"dimmer", 2}, {"steps", 3}},
         {"dimmer rotate_right"}},
        {"5030 b603 d5 8b98c54124f8 011003 fe0004",
         "F8:24:41:C5:98:8B",
         "YLKG07YL",
         {{"packet", 213}, {"dimmer", 1}, {"steps", 2}},
         {"dimmer rotate_left"}},
        {"5030 b603 d6 8b98c54124f8 011003 000403",
         "F8:24:41:C5:98:8B",
         "YLKG07YL",
         {{"packet", 214}, {"button", 0xFF}},
         {"button other"}},
        {"5030 5301 40 7450e94124f8 011003 040002",
         "F8:24:41:E9:50:74",
         "YLYK01YL",
         {{"packet", 64}, {"button5", 4}},
         {"button5 long_press"}},
        {"5030 5301 41 7450e94124f8 011003 060000",
         "F8:24:41:E9:50:74",
         "YLYK01YL",
         {{"packet", 65}},
         {}},
        {"5040 6915 02 01691538c1a4 011003 030000",
         "A4:C1:38:15:69:01",
         "K9B-2BTN",
         {{"packet", 2}},
         {}},
        // A press type the button does not know.
        {"5040 bf07 02 01bf0738c1a4 011003 000005",
         "A4:C1:38:07:BF:01",
         "YLAI003",
         {{"packet", 2}},
         {}},
        // A thermometer's button object means nothing: it has no buttons.
        {"5020 5b05 01 aabbd0a8654c 011003 000000", "4C:65:A8:D0:BB:AA", "LYWSD03MMC", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const TestAdvert advert(kMiBeacon, c.data, c.address);
        SensorReading reading;
        ASSERT_TRUE(DecodeMiBeacon(advert.View(), advert.ServiceData().data(),
                                   advert.ServiceData().size(), &keys, reading));
        EXPECT_STREQ(reading.model, c.model);
        EXPECT_FALSE(reading.encrypted);
        Values values;
        for (const SensorValue& value : reading.values)
            values[value.key] = value.number;
        EXPECT_EQ(values, c.values);
        SensorEventTracker tracker;
        Events events;
        for (const SensorEvent& event : tracker.Observe(c.address, reading))
            events.push_back(std::string(event.key) + " " + event.type);
        EXPECT_EQ(events, c.events);
        ExpectPrefixesGiveNoWrongValue(advert, DecodeMiBeacon, &keys);
    }
}

// One report of `serviceData` from `address` through the feed's analysis: its events.
class Feed {
public:
    Events Hear(const std::string& serviceData, const std::array<uint8_t, 6>& address) {
        std::string hex;
        for (char ch : serviceData) {
            if (ch != ' ')
                hex += ch;
        }
        char length[3];
        std::snprintf(length, sizeof length, "%02x", unsigned(hex.size() / 2 + 3));
        const std::vector<uint8_t> bytes =
            BuildScanReport(address, -60, Hex(std::string("020106") + length + "1695fe" + hex));
        DecodedReport report(bytes.data(), bytes.size());
        report.analysis = &analysis_;
        analysis_.Reset(report);
        Events events;
        for (const SensorEvent& event : analysis_.events())
            events.push_back(std::string(event.key) + " " + event.type);
        return events;
    }

private:
    ReportAnalysis analysis_;
};

TEST(MiBeaconButtons, ARepeatedFrameIsOnePressAndANewCounterANewOne) {
    // The K9B-2BTN of the table, its frame counter changed between presses.
    const std::array<uint8_t, 6> address = {0xA4, 0xC1, 0x38, 0x15, 0x69, 0x01};
    const std::vector<std::pair<const char*, Events>> adverts = {
        {"5040 6915 01 01691538c1a4 011003 000000", {"button1 press"}},
        {"5040 6915 01 01691538c1a4 011003 000000", {}},
        {"5040 6915 01 01691538c1a4 011003 000000", {}},
        // The same press again: only the counter tells it from a repeat.
        {"5040 6915 02 01691538c1a4 011003 000000", {"button1 press"}},
        {"5040 6915 02 01691538c1a4 011003 000000", {}},
        {"5040 6915 03 01691538c1a4 011003 010002", {"button2 double_press"}},
    };
    Feed feed;
    for (const auto& [data, expected] : adverts)
        EXPECT_EQ(feed.Hear(data, address), expected) << data;
}

}  // namespace
}  // namespace quorrel
