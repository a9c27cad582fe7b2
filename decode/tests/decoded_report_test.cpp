// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/decoded_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/hex_text.h"
#include "decode/tests/recording_sink.h"

namespace quorrel {
namespace {

using Bytes = std::vector<uint8_t>;
using Calls = std::vector<std::string>;

// A report as the scanner would send it: the header text, its zero byte, the advertising
// data, and zeros up to 64 bytes.
Bytes Report(const std::string& header, const Bytes& adv = {}) {
    Bytes report(header.begin(), header.end());
    report.push_back(0);
    report.insert(report.end(), adv.begin(), adv.end());
    if (report.size() < 64)
        report.resize(64, 0);
    return report;
}

Calls Handle(RecordingSink& sink, const Bytes& report) {
    ApplyDecodedReport(sink, DecodedReport(report.data(), report.size()));
    return sink.calls;
}

std::string Dump(const Bytes& bytes, size_t from, size_t count) {
    Bytes part(64 * 2, 0);
    std::copy(bytes.begin(), bytes.end(), part.begin());
    return HexDumpText(part.data() + from, static_cast<int>(count));
}

const std::string kAddress = "6B:CD:FE:4D:AB:10";
const std::string kHeader = "#|10:AB:4D:FE:CD:6B|-67|30";

// 30 bytes: flags, a 16-bit UUID list, a name, service data and a company 0x00E0 frame.
const Bytes kAdv30 = {0x02, 0x01, 0x06,                         // flags
                      0x03, 0x03, 0x0F, 0x18,                   // UUID 0x180F
                      0x06, 0x09, 'A',  'B',  'C',  'D',  'E',  // name
                      0x05, 0x16, 0xAA, 0xFE, 0x10, 0x20,       // service data
                      0x09, 0xFF, 0xE0, 0x00, 1,    2,    3,   4, 5, 6};

TEST(DecodedReport, ScanReportCallsInOrderWithAdvertisingDataAfterTheHeader) {
    ASSERT_EQ(kAdv30.size(), 30u);
    RecordingSink sink;
    Bytes report = Report(kHeader, kAdv30);
    // The name structure dumps the whole advertising data, which must start at offset 27.
    EXPECT_EQ(Handle(sink, report),
              (Calls{"sighting " + kAddress + " -67", "row " + kAddress + " -67", "log UUID:0x180F ",
                     "log " + Dump(report, 27, 30), "name " + kAddress + " ABCDE",
                     "log Service data:  UUID16:0xFEAA DATA:", "log 10 20 ", "log \n",
                     "log  Google Eddystone:", "refresh"}));
}

TEST(DecodedReport, ShowPacketsLogsAdvLenAndTheWholeReportBeforeTheParser) {
    RecordingSink sink;
    sink.showPackets = true;
    Bytes report = Report(kHeader, kAdv30);
    Calls calls = Handle(sink, report);
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[1], "row " + kAddress + " -67");
    EXPECT_EQ(calls[2], "log ADVLEN:30 ");
    EXPECT_EQ(calls[3], "log " + HexDumpText(report.data(), 64));
    EXPECT_EQ(calls[3].substr(0, 25), "log 23 7C 31 30 3A 41 42 ");
    EXPECT_EQ(calls[3].size(), 4u + 64 * 3);
    EXPECT_EQ(calls[4], "log UUID:0x180F ");
}

TEST(DecodedReport, HeaderVariants) {
    struct Case {
        std::string header;
        std::string address;
        std::string rssi;
        Calls middle;  // what comes between the record row and the refresh
    } cases[] = {
        {"#|10:ab:4d:fe:cd:6b|-67|0", kAddress, "-67", {"log ADVLEN:0 ", "dump"}},
        {"#|10:AB:4D:FE:CD:6B|+5|0", kAddress, "5", {"log ADVLEN:0 ", "dump"}},
        {"#|10:AB:4D:FE:CD:6B|abc|0", kAddress, "0", {"log ADVLEN:0 ", "dump"}},
        {"#|10:AB:4D:FE:CD:6B| \t-7dB|0", kAddress, "-7", {"log ADVLEN:0 ", "dump"}},
        {"#|10:AB:4D:FE:CD:6B|99999999999|0", kAddress, "2147483647", {"log ADVLEN:0 ", "dump"}},
        {"#|10:AB:4D:FE:CD:6B|-67|-5", kAddress, "-67", {"log ADVLEN:-5 ", "dump"}},
        {"#|10:AB:4D:FE:CD:6B|-67|x", kAddress, "-67", {"log ADVLEN:0 ", "dump"}},
        // Fewer than three '|': no ADVLEN, so no show-packets output and no parser.
        {"#|10:AB:4D:FE:CD:6B|-67", kAddress, "-67", {}},
        {"#", "00:00:00:00:00:00", "0", {}},
        // The address field ends at a zero byte; missing bytes stay 0.
        {"#|10:AB", "00:00:00:00:AB:10", "0", {}},
        {"#|GG:5G:G5:zz:10:AB|1|0", "AB:10:10:05:60:10", "1", {"log ADVLEN:0 ", "dump"}},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        sink.showPackets = true;
        Bytes report = Report(c.header);
        Calls expected = {"sighting " + c.address + " " + c.rssi,
                          "row " + c.address + " " + c.rssi};
        for (const std::string& call : c.middle) {
            expected.push_back(call == "dump" ? "log " + HexDumpText(report.data(), 64) : call);
        }
        expected.push_back("refresh");
        EXPECT_EQ(Handle(sink, report), expected) << c.header;
    }
}

TEST(DecodedReport, ReportsLongerThan64BytesAreCutTo64) {
    // Without the cut, the '|' and digits past byte 64 would complete the header.
    std::string header = "#|10:AB:4D:FE:CD:6B|-67";
    Bytes report(header.begin(), header.end());
    report.resize(64, 'x');
    for (char c : std::string("|30"))
        report.push_back(static_cast<uint8_t>(c));
    report.resize(100, 'x');
    RecordingSink sink;
    sink.showPackets = true;
    EXPECT_EQ(Handle(sink, report),
              (Calls{"sighting " + kAddress + " -67", "row " + kAddress + " -67", "refresh"}));

    // A full 64-byte header is still terminated inside the copy: the parser sees only zeros.
    header = "#|10:AB:4D:FE:CD:6B|-67|9";
    report.assign(header.begin(), header.end());
    report.resize(200, '1');
    RecordingSink full;
    full.showPackets = true;
    Calls calls = Handle(full, report);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2], "log ADVLEN:2147483647 ");  // 9 and 39 more digits saturate
    EXPECT_EQ(calls[3], "log " + HexDumpText(report.data(), 64));
    EXPECT_EQ(calls[4], "refresh");
}

TEST(DecodedReport, NameDumpOfAnOversizedAdvLenStopsAtTheCopysEnd) {
    Bytes adv = {0x06, 0x09, 'A', 'B', 'C', 'D', 'E'};
    Bytes report = Report("#|10:AB:4D:FE:CD:6B|-67|200", adv);  // data from offset 28
    RecordingSink sink;
    Calls calls = Handle(sink, report);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2], "log " + Dump(report, 28, 128 - 28));
    EXPECT_EQ(calls[3], "name " + kAddress + " ABCDE");
}

struct ReplyCase {
    const char* what;
    Bytes reply;
    Calls logsAfterDump;
};

TEST(DecodedReport, RepliesLogADumpOf64BytesAndTheirCode) {
    const std::string version = "log 读取时间：2021-4-9 8:05:03, 版本：";
    ReplyCase cases[] = {
        {"count 17999",
         {0xC1, 9, 9, 9, 0x02, 0x01, 0, 0, 0x4F, 0x46, 0, 0},
         {version + "258", "log 读取次数:17999 "}},
        {"count 18000", {0xC1, 0, 0, 0, 0x02, 0x01, 0, 0, 0x50, 0x46, 0, 0}, {version + "258"}},
        {"all ones",
         {0xC1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {version + "4294967295"}},
        {"short 0xC1", {0xC1, 0, 0, 0, 0x07}, {version + "7", "log 读取次数:0 "}},
        {"reboot", {0xAA}, {"log CMD_REBOOT"}},
        {"erase", {0xAC, 1, 2}, {"log CMD_ERASEDF0"}},
        {"beep", {0xC0}, {"log CMD_BEEPRSSI"}},
        {"unknown code", {0x42, 0xC1}, {}},
        {"another first byte", {0x24, '|'}, {}},
        {"size 0", {}, {}},
    };
    for (const ReplyCase& c : cases) {
        RecordingSink sink;
        sink.showPackets = true;
        Calls expected = {"log " + Dump(c.reply, 0, 64)};
        expected.insert(expected.end(), c.logsAfterDump.begin(), c.logsAfterDump.end());
        EXPECT_EQ(Handle(sink, c.reply), expected) << c.what;
    }
}

TEST(DecodedReport, ReplyOf64BytesDumpsAllOfThemAndNothingAfter) {
    Bytes reply(100, 0x11);
    reply[0] = 0xAA;
    RecordingSink sink;
    Calls calls = Handle(sink, reply);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "log " + HexDumpText(reply.data(), 64));
}

}  // namespace
}  // namespace quorrel

namespace quorrel {
namespace {

TEST(DecodedReport, CounterReplyKeepsALongDateTimeTextWhole) {
    // Regional formats with day and month names can make the text long.
    RecordingSink sink;
    sink.nowText = "Wednesday, 30 September 2021 " + std::string(150, 'x');
    Bytes reply = {0xC1, 0, 0, 0, 0x01, 0, 0, 0, 0x20, 0x4E, 0, 0};  // count 20000
    Calls calls = Handle(sink, reply);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "log 读取时间：" + sink.nowText + ", 版本：1");
}

}  // namespace
}  // namespace quorrel
