// SPDX-License-Identifier: GPL-3.0-or-later
// What a report that came over the network must be for the console to take it. A gateway
// passes on what its sources took, so every value has a range that a real source can give:
// the radio's RSSI range as HCI reports it, the scanner's header as it writes it, the longest
// advert and the longest HID report there are, and a time after Bluetooth Low Energy began
// and not ahead of the console's clock by more than a day. A report outside them is refused
// rather than stored: a lowest RSSI of -2147483648 or a first sighting in the year 292277
// would stay in the table until it is emptied. docs/fleet.md lists the ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorrel {

// The RSSI of an LE advertising report as HCI gives it: -127 to +20 dBm. 127 means "not
// available" there, which is no measurement either.
inline constexpr int kLowestRssi = -127;
inline constexpr int kHighestRssi = 20;
// The most advertising data one advert carries: 1650 bytes of extended advertising (a legacy
// advert carries 31).
inline constexpr int kLongestAdvData = 1650;
// The longest input report Linux's hidraw passes on (HID_MAX_BUFFER_SIZE, 16 KiB), which is
// where every report of a gateway's scanners comes from; the scanner itself sends 64 bytes.
inline constexpr size_t kLongestReport = 16 * 1024;
// 2010-01-01 00:00 UTC: Bluetooth Low Energy came with Bluetooth 4.0 in June 2010, so no
// report is older. A gateway whose clock shows an earlier time has no clock set.
inline constexpr int64_t kEarliestArrivalUs = 1'262'304'000'000'000;
// How far a gateway's clock may run ahead of the console's: a day is far beyond any drift of
// a clock that is kept at all.
inline constexpr int64_t kMostAheadUs = 86'400'000'000;

// Why a report with these bytes (after its ID) and arrival time cannot be taken, as a
// sentence's end ("its RSSI 1000 is outside -127 to 20 dBm"); empty when it can. `nowUs` is
// the console's clock. A scan report's header must be as the scanner writes it:
// "#|10:AB:4D:FE:CD:6B|-67|30", a zero byte or the report's end after it.
std::string ReportProblem(int64_t arrivalUs, const uint8_t* data, size_t size, int64_t nowUs);

}  // namespace quorrel
