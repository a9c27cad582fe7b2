// SPDX-License-Identifier: GPL-3.0-or-later
// What a report from the network must be: the edges of every range are taken, one step beyond
// each is refused with a reason that names the value, and a header that is not a scanner's
// is refused whatever its values.
#include <gtest/gtest.h>

#include <string>

#include "decode/scan_report_builder.h"
#include "fleet/fleet_names.h"
#include "fleet/report_check.h"

namespace quorrel {
namespace {

// In microseconds, as arrival times are: 1.7e15 is 1.7e9 seconds since 1970. A fixed present keeps
// the time limits below from moving with the clock.
constexpr int64_t kNow = 1'700'000'000'000'000;  // November 2023

// A scanner's 64-byte report with this header text, a zero byte, then zeros.
std::string Report(const std::string& header) {
    std::string report = header;
    // The header must stay shorter than 64 bytes, since resize would also cut a longer one. The
    // longest here is the 20-byte prefix plus "-2147483648|0", 33 bytes in all.
    report.resize(64, '\0');
    return report;
}

// An empty result means the report is taken; otherwise the text is the reason for refusal. The
// size is passed along with the pointer, so zero bytes within a report count and no terminator is
// relied on.
std::string Problem(const std::string& report, int64_t arrivalUs = kNow) {
    return ReportProblem(arrivalUs, reinterpret_cast<const uint8_t*>(report.data()), report.size(),
                         kNow);
}

// Only reports that start with the marker # are held to the scanner's header here: the reply
// starting with 0xC1 and the empty one pass without any. The length and time limits apply to them
// too, as the 16385-byte case shows.
TEST(ReportCheck, TakesWhatRealSourcesSendAndNamesWhatIsImpossible) {
    // These 20 bytes are the marker, the address and its closing bar, so the RSSI text starts at
    // offset 20. A report made of header + "-67|30" alone ends at byte 26 with no zero after it,
    // which makes the size the only end of the length's digits.
    const std::string header = "#|10:AB:4D:FE:CD:6B|";
    struct Case {
        const char* what;
        // A std::string so that replies can hold zero bytes; such literals need their length
        // given, or they would stop at the first zero.
        std::string report;
        // INT64_MIN and INT64_MAX are among the values because a plain kNow - arrivalUs would
        // overflow for the smallest one.
        int64_t arrivalUs;
        const char* problem;  // empty: taken
    } cases[] = {
        {"a scanner's report", Report(header + "-67|30"), kNow, ""},
        {"lower case digits", Report("#|10:ab:4d:fe:cd:6b|-67|30"), kNow, ""},
        {"the lowest RSSI", Report(header + "-127|0"), kNow, ""},
        {"the highest RSSI, with its sign", Report(header + "+20|0"), kNow, ""},
        {"the longest advert", Report(header + "-1|1650"), kNow, ""},
        {"a header filling the report", header + "-67|30", kNow, ""},
        {"a reply", std::string("\xC1\x00\x00\x00\x07", 5), kNow, ""},
        {"an empty reply", "", kNow, ""},
        {"the earliest time", Report(header + "-67|0"), kEarliestArrivalUs, ""},
        {"a day ahead", Report(header + "-67|0"), kNow + kMostAheadUs, ""},
        {"RSSI too low", Report(header + "-128|0"), kNow, "its RSSI -128 is outside -127 to 20"},
        {"RSSI too high", Report(header + "21|0"), kNow, "its RSSI 21 is outside"},
        {"not available", Report(header + "127|0"), kNow, "its RSSI 127 is outside"},
        {"a huge RSSI", Report(header + "-2147483648|0"), kNow, "its RSSI is no number"},
        {"RSSI no number", Report(header + "abc|0"), kNow, "its RSSI is no number"},
        {"RSSI blank", Report(header + " -5|0"), kNow, "its RSSI is no number"},
        {"no length", Report(header + "-67"), kNow, "its RSSI is no number"},
        {"length no number", Report(header + "-67|x"), kNow, "length is no number"},
        {"length signed", Report(header + "-67|-5"), kNow, "length is no number"},
        {"length trailing", Report(header + "-67|30|"), kNow, "length is no number"},
        {"an advert too long", Report(header + "-67|1651"), kNow, "length 1651 is beyond"},
        {"an address of other digits", Report("#|GG:5G:G5:zz:10:AB|-67|0"), kNow,
         "not a scanner's"},
        {"an address cut short", Report("#|10:AB"), kNow, "not a scanner's"},
        {"a marker alone", "#", kNow, "not a scanner's"},
        {"before 2010", Report(header + "-67|0"), kEarliestArrivalUs - 1, "before 2010"},
        {"the smallest time", Report(header + "-67|0"), INT64_MIN, "before 2010"},
        {"beyond a day ahead", Report(header + "-67|0"), kNow + kMostAheadUs + 1,
         "more than a day ahead"},
        {"the largest time", Report(header + "-67|0"), INT64_MAX, "more than a day ahead"},
        {"longer than a HID report", std::string(kLongestReport + 1, '\xC1'), kNow,
         "16385 bytes long"},
    };
    for (const Case& c : cases) {
        const std::string problem = Problem(c.report, c.arrivalUs);
        // Taken cases need an exact comparison: find("") succeeds at position 0 of any text, so
        // the search below would pass even for a refused report.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.what;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
    }
}

// Whatever the one encoder of scan reports writes for values in range is taken, also when it
// cuts advertising data that does not fit (ADVLEN then says more than the report holds).
TEST(ReportCheck, EveryReportTheEncoderWritesInRangeIsTaken) {
    const std::vector<uint8_t> data(200, 0x11);
    // From -127 to 20 there are 148 values, and with three data sizes each this checks 444
    // reports.
    for (int rssi = kLowestRssi; rssi <= kHighestRssi; ++rssi) {
        // No data, the 31 bytes a legacy Bluetooth advert can carry, and 200 bytes, more than a
        // whole 64-byte report.
        for (size_t size : {size_t(0), size_t(31), size_t(200)}) {
            std::vector<uint8_t> report =
                BuildScanReport({1, 2, 3, 4, 5, 6}, rssi,
                                std::vector<uint8_t>(data.begin(), data.begin() + long(size)));
            EXPECT_EQ(ReportProblem(kNow, report.data(), report.size(), kNow), "")
                << rssi << " " << size;
        }
    }
}

// The two checks differ in this table only for the empty name, which a scanner may have and a
// gateway may not. Names are judged as UTF-8: C3 BC is one letter, while a lone FC is malformed.
TEST(FleetNames, OnlyTextThatShowsAsItIsMeantNamesAGatewayOrAScanner) {
    struct Case {
        // Some literals are split after a hex escape because the c that follows is itself a hex
        // digit and would be read as part of it. The name with a zero byte gives its length, 3 + 1
        // + 4 = 8, to keep what follows the zero.
        std::string name;
        bool gateway;
        bool scanner;
    } cases[] = {
        {"kitchen", true, true},
        {"K\xC3\xBC"
         "che",
         true, true},
        {"Device VID=0AB6 PID=0165 (/dev/hidraw3)", true, true},
        {std::string(kLongestFleetName, 'g'), true, true},
        {"", false, true},
        {std::string(kLongestFleetName + 1, 'g'), false, false},
        {"K\xFC"
         "che",
         false, false},
        {"line\nbreak", false, false},
        {"tab\there", false, false},
        {"del\x7F", false, false},
        {std::string("nul\0byte", 8), false, false},
        {"\xED\xA0\x80", false, false},  // a surrogate
    };
    for (const Case& c : cases) {
        // The check returns a reason, so an empty text is what matches an expected true.
        EXPECT_EQ(GatewayNameProblem(c.name).empty(), c.gateway) << c.name;
        EXPECT_EQ(ScannerNameProblem(c.name).empty(), c.scanner) << c.name;
    }
}

}  // namespace
}  // namespace quorrel
