// SPDX-License-Identifier: GPL-3.0-or-later
// A capture written from known reports: tshark, reading it on its own, finds every scan
// report as a link-layer packet with the address, RSSI and advertising structures that
// were written; Quorrel's reader gives back every report, whatever it was, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "capture/capture_reader.h"
#include "capture/pcapng_writer.h"
#include "capture/tests/capture_test_support.h"
#include "decode/scan_report_builder.h"

namespace quorrel {
namespace {

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One advertising structure: length, type, value.
std::vector<uint8_t> Ad(uint8_t type, std::vector<uint8_t> value) {
    std::vector<uint8_t> structure = {static_cast<uint8_t>(value.size() + 1), type};
    structure.insert(structure.end(), value.begin(), value.end());
    return structure;
}
std::vector<uint8_t> Text(const char* text) {
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

struct ScanCase {
    const char* address;  // as the views show it
    int rssi;
    std::vector<uint8_t> advData;
    // What tshark prints for the structures, comma-joined in the packet's order.
    const char* types;
    const char* name;
    const char* uuid16;
    const char* uuid128;
    const char* companyId;
    const char* serviceData;
};

std::vector<ScanCase> ScanCases() {
    return {
        {"6B:CD:FE:4D:AB:10", -67,
         Concat({Ad(0x01, {0x06}), Ad(0x09, Text("Thermo")), Ad(0x03, {0x0F, 0x18})}),
         "0x01,0x09,0x03", "Thermo", "0x180f", "", "", ""},
        {"C0:FF:EE:00:00:01", -40, Ad(0xFF, {0x4C, 0x00, 0x02, 0x15, 1,  2,  3,  4, 5, 6, 7, 8,   9,
                                             10,   11,   12,   13,   14, 15, 16, 0, 1, 0, 2, 0xC5}),
         "0xff", "", "", "", "0x004c", ""},
        {"48:CA:43:3A:34:05", -100,
         Concat({Ad(0x01, {0x06}), Ad(0x16, {0xD2, 0xFC, 0x40, 0x01, 0x64, 0x02, 0xCA, 0x09})}),
         "0x01,0x16", "", "0xfcd2", "", "", "40016402ca09"},
        {"00:11:22:33:44:55", -128,
         Ad(0x07, {0x9E, 0xCA, 0xDC, 0x24, 0x0E, 0xE5, 0xA9, 0xE0, 0x93, 0xF3, 0xA3, 0xB5, 0x01,
                   0x00, 0x40, 0x6E}),
         "0x07", "", "", "6e400001b5a3f393e0a9e50e24dcca9e", "", ""},
        {"FF:EE:DD:CC:BB:AA", 0, {}, "", "", "", "", "", ""},
        {"01:02:03:04:05:06", 127,
         Concat({Ad(0x01, {0x1A}), Ad(0x08, Text("A name of twenty-five ch"))}), "0x01,0x08",
         "A name of twenty-five ch", "", "", "", ""},
    };
}

std::vector<uint8_t> ScanReport(const ScanCase& c) {
    std::array<uint8_t, 6> address;
    std::sscanf(c.address, "%hhx:%hhx:%hhx:%hhx:%hhx:%hhx", &address[0], &address[1], &address[2],
                &address[3], &address[4], &address[5]);
    return BuildScanReport(address, c.rssi, c.advData);
}

std::string Lower(std::string text) {
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

struct Written {
    uint32_t source;
    int64_t timeUs;
    uint8_t reportId;
    std::vector<uint8_t> bytes;
};

// The reports of a session that are not plain scan reports: a reply, bytes of nothing
// known, a scan report with bytes past its data, one with another report ID, and a short one.
std::vector<Written> OddReports(const std::vector<uint8_t>& aScanReport) {
    std::vector<uint8_t> stale = aScanReport;
    stale[60] = 0x5A;
    std::vector<uint8_t> reply(64, 0);
    reply[0] = 0x01;
    reply[1] = 0x0A;
    std::vector<uint8_t> noise;
    for (int i = 0; i < 64; ++i)
        noise.push_back(static_cast<uint8_t>(i * 37 + 11));
    return {
        {1, 1700000001000001, 0, reply},
        {0, 1700000001000002, 0, noise},
        {1, 1700000001000003, 0, stale},
        {0, 1700000001000004, 7, aScanReport},
        {1, 1700000001000005, 0,
         std::vector<uint8_t>(aScanReport.begin(), aScanReport.begin() + 30)},
        {0, 1700000001000006, 0, {}},
    };
}

class PcapngWriterTest : public ::testing::Test {
protected:
    void WriteCapture() {
        std::string error;
        auto writer = PcapngWriter::Create(path, "Quorrel test", error);
        ASSERT_TRUE(writer) << error;
        for (const CaptureSource& source : sources)
            writer->AddSource(source);
        for (const Written& report : written)
            writer->WriteReport(report.source, report.timeUs, report.reportId, report.bytes.data(),
                                report.bytes.size());
        ASSERT_TRUE(writer->Flush()) << writer->error();
    }

    TempDir dir;
    std::string path = dir.File("session.pcapng");
    std::vector<CaptureSource> sources = {{"Scanner 1", "/dev/hidraw3"},
                                          {"Scanner 2", "1-1.4:1.0"}};
    std::vector<Written> written;
};

TEST_F(PcapngWriterTest, TsharkReadsEveryScanReportAsWritten) {
    std::vector<ScanCase> cases = ScanCases();
    for (size_t i = 0; i < cases.size(); ++i)
        written.push_back({static_cast<uint32_t>(i % 2), 1700000000000000 + int64_t(i) * 1500, 0,
                           ScanReport(cases[i])});
    WriteCapture();

    CommandResult result = RunTshark({"-r", path,
                                      "-T", "fields",
                                      "-E", "occurrence=a",
                                      "-e", "frame.interface_name",
                                      "-e", "frame.interface_description",
                                      "-e", "btle.advertising_address",
                                      "-e", "btle_rf.signal_dbm",
                                      "-e", "btcommon.eir_ad.entry.type",
                                      "-e", "btcommon.eir_ad.entry.device_name",
                                      "-e", "btcommon.eir_ad.entry.uuid_16",
                                      "-e", "btcommon.eir_ad.entry.custom_uuid_128",
                                      "-e", "btcommon.eir_ad.entry.company_id",
                                      "-e", "btcommon.eir_ad.entry.service_data",
                                      "-e", "btle.crc.incorrect",
                                      "-e", "_ws.malformed",
                                      "-e", "frame.time_epoch"});
    ASSERT_EQ(result.status, 0);
    std::vector<std::string> lines = SplitLines(result.out);
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("packet " + std::to_string(i + 1));
        std::vector<std::string> f = SplitTabs(lines[i]);
        ASSERT_EQ(f.size(), 13u);
        const ScanCase& c = cases[i];
        EXPECT_EQ(f[0], sources[i % 2].name);
        EXPECT_EQ(f[1], sources[i % 2].path);
        EXPECT_EQ(f[2], Lower(c.address));
        EXPECT_EQ(f[3], std::to_string(c.rssi));
        EXPECT_EQ(f[4], c.types);
        EXPECT_EQ(f[5], c.name);
        EXPECT_EQ(f[6], c.uuid16);
        EXPECT_EQ(f[7], c.uuid128);
        EXPECT_EQ(f[8], c.companyId);
        EXPECT_EQ(f[9], c.serviceData);
        EXPECT_EQ(f[10], "") << "tshark finds the CRC wrong";
        EXPECT_EQ(f[11], "") << "tshark finds the packet malformed";
        EXPECT_EQ(f[12].substr(0, 17),
                  "1700000000." + std::to_string(1000000 + i * 1500).substr(1));
    }
}

TEST_F(PcapngWriterTest, ReaderGivesBackEveryReportByteForByte) {
    std::vector<ScanCase> cases = ScanCases();
    for (size_t i = 0; i < cases.size(); ++i)
        written.push_back(
            {static_cast<uint32_t>(i % 2), 1700000000000000 + int64_t(i), 0, ScanReport(cases[i])});
    for (const Written& odd : OddReports(written[0].bytes))
        written.push_back(odd);
    written.push_back({0, 1700000002000000, 0, ScanReport(cases[1])});
    WriteCapture();

    KeepingSink sink;
    CaptureReadResult read = ReadCaptureFile(path, sink);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.format, "pcapng");
    ASSERT_EQ(sink.sources.size(), sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(sink.sources[i].name, sources[i].name);
        EXPECT_EQ(sink.sources[i].path, sources[i].path);
    }
    ASSERT_EQ(sink.reports.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE("report " + std::to_string(i));
        EXPECT_EQ(sink.reports[i].source, written[i].source);
        EXPECT_EQ(sink.reports[i].timeUs, written[i].timeUs);
        EXPECT_EQ(sink.reports[i].reportId, written[i].reportId);
        EXPECT_EQ(sink.reports[i].bytes, written[i].bytes);
    }

    // Every scan report, exact or not, is still a link-layer packet tshark shows; the others
    // are on each source's interface of exact reports.
    CommandResult result = RunTshark({"-r", path, "-T", "fields", "-e", "btle.advertising_address",
                                      "-e", "frame.interface_name"});
    ASSERT_EQ(result.status, 0);
    std::vector<std::string> lines = SplitLines(result.out);
    ASSERT_EQ(lines.size(), written.size());
    EXPECT_EQ(lines[cases.size() + 2], "6b:cd:fe:4d:ab:10\tScanner 2");  // the stale bytes
    EXPECT_EQ(lines[cases.size() + 3], "6b:cd:fe:4d:ab:10\tScanner 1");  // report ID 7
    EXPECT_EQ(lines[cases.size() + 0], "\tScanner 2");                   // the reply
}

TEST_F(PcapngWriterTest, FullDiskGivesAClearError) {
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    std::string error;
    auto writer = PcapngWriter::Create("/dev/full", "Quorrel test", error);
    ASSERT_FALSE(writer);
    EXPECT_NE(error.find("/dev/full: No space left on device"), std::string::npos) << error;
}

}  // namespace
}  // namespace quorrel
