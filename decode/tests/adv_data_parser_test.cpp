// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/adv_data_parser.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "decode/decoded_report.h"
#include "decode/hex_text.h"
#include "decode/tests/recording_sink.h"

namespace quorrel {
namespace {

using Bytes = std::vector<uint8_t>;
using Calls = std::vector<std::string>;

const std::string kAddress = "6B:CD:FE:4D:AB:10";
const std::string kDump = "<dump of the advertising data>";
constexpr int kWhole = INT32_MIN;

struct Case {
    const char* what;
    Bytes adv;
    int advLen;    // kWhole: the number of bytes in `adv`
    Calls parser;  // the calls between the record row and the refresh
};

// Feeds the advertising data inside a whole scan report and returns what the parser did.
void Check(const Case& c) {
    int advLen = c.advLen == kWhole ? static_cast<int>(c.adv.size()) : c.advLen;
    std::string header = "#|10:AB:4D:FE:CD:6B|-67|" + std::to_string(advLen);
    Bytes report(header.begin(), header.end());
    report.push_back(0);
    report.insert(report.end(), c.adv.begin(), c.adv.end());
    report.resize(64, 0);

    RecordingSink sink;
    ApplyDecodedReport(sink, DecodedReport(report.data(), report.size()));
    Calls expected = {"sighting " + kAddress + " -67", "row " + kAddress + " -67"};
    for (const std::string& call : c.parser) {
        expected.push_back(
            call == kDump ? "log " + HexDumpText(report.data() + header.size() + 1, advLen) : call);
    }
    expected.push_back("refresh");
    EXPECT_EQ(sink.calls, expected) << c.what;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Bytes kUuid = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                     0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
const std::string kUuidText = "00112233-4455-6677-8899aabbccddeeff";

Bytes Beacon(uint8_t txPower) {
    return Concat({{0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15}, kUuid, {0x00, 0x01, 0x00, 0x02, txPower}});
}

std::string Remark(const std::string& uuid, int major, int minor, int tx) {
    return "remark " + kAddress + " [IBEACON] UUID:" + uuid + " MAJOR:" + std::to_string(major) +
           " MINOR:" + std::to_string(minor) + " TX POWER:-" + std::to_string(tx) + " ";
}

TEST(ParseAdvData, UuidLists) {
    const Case cases[] = {
        {"flags only", {0x02, 0x01, 0x06}, kWhole, {}},
        {"16-bit, the value high byte first", {0x03, 0x03, 0x0F, 0x18}, kWhole, {"log UUID:0x180F "}},
        {"16-bit Eddystone", {0x03, 0x03, 0xAA, 0xFE}, kWhole, {"log UUID:0xFEAA "}},
        {"16-bit incomplete, two",
         {0x05, 0x02, 0x0F, 0x18, 0x0A, 0x18},
         kWhole,
         {"log UUID:0x180F ", "log UUID:0x180A "}},
        {"16-bit solicitation", {0x03, 0x14, 0x00, 0x01}, kWhole, {"log UUID:0x0100 "}},
        {"odd length reads the next structure's byte",
         {0x04, 0x03, 0x0F, 0x18, 0x0A, 0x02, 0x01, 0x06},
         kWhole,
         {"log UUID:0x180F ", "log UUID:0x020A "}},
        {"32-bit, the value high byte first",
         {0x05, 0x05, 0x01, 0x02, 0x03, 0x04},
         kWhole,
         {"log UUID:0x04030201 "}},
        {"32-bit incomplete, two",
         {0x09, 0x04, 1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D},
         kWhole,
         {"log UUID:0x04030201 ", "log UUID:0x0D0C0B0A "}},
        {"128-bit complete", Concat({{0x11, 0x07}, kUuid}), kWhole, {"log list of 128-bit UUIDs"}},
        {"128-bit incomplete",
         Concat({{0x11, 0x06}, kUuid}),
         kWhole,
         {"log list of 128-bit UUIDs"}},
        {"128-bit solicitation", {0x03, 0x15, 1, 2}, kWhole, {"log list of 128-bit UUIDs"}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(ParseAdvData, NamesAndServiceData) {
    const Case cases[] = {
        {"complete name",
         {0x06, 0x09, 'A', 'B', 'C', 'D', 'E'},
         kWhole,
         {kDump, "name " + kAddress + " ABCDE"}},
        {"shortened name after flags",
         {0x02, 0x01, 0x06, 0x04, 0x08, 'T', 'a', 'g'},
         kWhole,
         {kDump, "name " + kAddress + " Tag"}},
        {"name of Length 1 is empty",
         {0x01, 0x09, 0x03, 0x03, 0x0F, 0x18},
         kWhole,
         {kDump, "name " + kAddress + " ", "log UUID:0x180F "}},
        {"name ends at a zero byte",
         {0x05, 0x09, 'A', 0x00, 'B', 'C'},
         kWhole,
         {kDump, "name " + kAddress + " A"}},
        {"name bytes kept as sent",
         {0x04, 0x09, 0xE4, 0xBD, 0xA0},
         kWhole,
         {kDump, "name " + kAddress + " \xE4\xBD\xA0"}},
        // The name reads its Length's bytes through the report, as designed, also when
        // ADVLEN cuts it short.
        {"name cut short by ADVLEN",
         {0x06, 0x09, 'A', 'B', 'C', 'D', 'E'},
         4,
         {kDump, "name " + kAddress + " ABCDE"}},
        {"30-byte name",
         Concat({{0x1F, 0x09}, Bytes(30, 'n')}),
         kWhole,
         {kDump, "name " + kAddress + " " + std::string(30, 'n')}},
        {"service data",
         {0x05, 0x16, 0xAA, 0xFE, 0x10, 0x20},
         kWhole,
         {"log Service data:  UUID16:0xFEAA DATA:", "log 10 20 ", "log \n"}},
        {"service data too short",
         {0x02, 0x16, 0xAA},
         kWhole,
         {"log Service data:  UUID16:0x00AA DATA:", "log ", "log \n"}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(ParseAdvData, ManufacturerData) {
    const Case cases[] = {
        {"iBeacon", Beacon(0xC5), kWhole, {Remark(kUuidText, 1, 2, 59)}},
        {"TX power 0x00", Beacon(0x00), kWhole, {Remark(kUuidText, 1, 2, 0)}},
        {"TX power 0x05", Beacon(0x05), kWhole, {Remark(kUuidText, 1, 2, 251)}},
        {"TX power 0x80", Beacon(0x80), kWhole, {Remark(kUuidText, 1, 2, 128)}},
        {"big-endian major and minor",
         Concat({{0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15}, kUuid, {0xFF, 0xFE, 0x12, 0x34, 0xC5}}),
         kWhole,
         {Remark(kUuidText, 65534, 4660, 59)}},
        // A frame without its fields is no iBeacon: its UUID, major, minor and power would be
        // the bytes after it.
        {"short frame gives no remark",
         {0x05, 0xFF, 0x4C, 0x00, 0x02, 0x15, 0x02, 0x01, 0x06},
         kWhole,
         {}},
        {"frame cut short by ADVLEN gives no remark", Beacon(0xC5), 20, {}},
        {"a byte after the frame",
         Concat(
             {{0x1B, 0xFF, 0x4C, 0x00, 0x02, 0x15}, kUuid, {0x00, 0x01, 0x00, 0x02, 0xC5, 0x07}}),
         kWhole,
         {Remark(kUuidText, 1, 2, 59)}},
        {"other company", {0x05, 0xFF, 0x4D, 0x00, 0x02, 0x15}, kWhole, {}},
        {"Eddystone company", {0x03, 0xFF, 0xE0, 0x00}, kWhole, {"log  Google Eddystone:"}},
    };
    for (const Case& c : cases)
        Check(c);
}

// A side that reads no log (quorrel-cli decode without --log) gets the same names and
// remarks in the same order, and no log line is made for it.
TEST(ParseAdvData, ASinkThatReadsNoLogGetsNamesAndRemarksOnly) {
    struct NoLogSink : RecordingSink {
        bool WantsLogText() override { return false; }
    };
    const Bytes everyLoggedKind = {0x03, 0x03, 0x0F, 0x18,              // 16-bit UUIDs
                                   0x05, 0x05, 0x01, 0x02, 0x03, 0x04,  // 32-bit UUIDs
                                   0x02, 0x07, 0x00,                    // 128-bit UUIDs
                                   0x04, 0x09, 'T',  'a',  'g',         // name
                                   0x05, 0x16, 0xAA, 0xFE, 0x10, 0x20,  // service data
                                   0x03, 0xFF, 0xE0, 0x00};             // Eddystone
    for (const Bytes& adv : {everyLoggedKind, Beacon(0xC5)}) {
        std::string header = "#|10:AB:4D:FE:CD:6B|-67|" + std::to_string(adv.size());
        Bytes report(header.begin(), header.end());
        report.push_back(0);
        report.insert(report.end(), adv.begin(), adv.end());
        ASSERT_LE(report.size(), kReportSize);
        const DecodedReport decoded(report.data(), report.size());
        RecordingSink logged;
        NoLogSink quiet;
        ApplyDecodedReport(logged, decoded);
        ApplyDecodedReport(quiet, decoded);
        Calls withoutLog;
        for (const std::string& call : logged.calls) {
            if (call.rfind("log ", 0) != 0)
                withoutLog.push_back(call);
        }
        // Each kind logs (the service data three lines): the comparison is no empty one.
        if (adv == everyLoggedKind) {
            EXPECT_EQ(logged.Logs().size(), 8u);
        }
        EXPECT_EQ(quiet.calls, withoutLog);
    }
}

TEST(ParseAdvData, WalkBoundaries) {
    const Bytes uuid = {0x03, 0x03, 0x0F, 0x18};
    const Case cases[] = {
        {"Length 0x20 stops the walk",
         Concat({uuid, {0x20, 0x03, 1, 2}, uuid}),
         kWhole,
         {"log UUID:0x180F "}},
        {"Length 0 stops the walk", Concat({{0x00}, uuid}), kWhole, {}},
        {"unknown types are skipped",
         Concat({{0x03, 0x0A, 1, 2, 0x02, 0x19, 0}, uuid}),
         kWhole,
         {"log UUID:0x180F "}},
        {"ADVLEN 0", uuid, 0, {}},
        {"ADVLEN 1", uuid, 1, {}},
        {"ADVLEN 2 examines the first structure", uuid, 2, {"log UUID:0x180F "}},
        {"ADVLEN 3 stops after the first structure",
         Concat({{0x02, 0x01, 0x06}, Beacon(0xC5)}),
         3,
         {}},
        {"a structure begun inside ADVLEN is handled in full",
         Concat({{0x02, 0x01, 0x06}, uuid}),
         5,
         {"log UUID:0x180F "}},
        {"negative ADVLEN examines nothing",
         Concat({{0x06, 0x09, 'A', 'B', 'C', 'D', 'E'}}),
         -7,
         {}},
    };
    for (const Case& c : cases)
        Check(c);
}

}  // namespace
}  // namespace quorrel
