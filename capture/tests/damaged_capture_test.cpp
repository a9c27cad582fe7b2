// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged files: each gives an error naming the file and the byte where the damage starts,
// after every report before it has been delivered, and nothing crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "capture/capture_reader.h"
#include "capture/packet_cursor.h"
#include "capture/pcapng_writer.h"
#include "capture/tests/capture_test_support.h"
#include "decode/scan_report_builder.h"

namespace quorrel {
namespace {

constexpr int kReports = 10;

class DamagedCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto writer = PcapngWriter::Create(good, "Quorrel test", error);
        ASSERT_TRUE(writer) << error;
        writer->AddSource({"Scanner", "/dev/hidraw0"});
        for (int i = 0; i < kReports; ++i) {
            std::vector<uint8_t> report =
                BuildScanReport({0x10, 0x20, 0x30, 0x40, 0x50, static_cast<uint8_t>(i)}, -50 - i,
                                {0x02, 0x01, 0x06});
            writer->WriteReport(0, 1700000000000000 + i, 0, report.data(), report.size());
        }
        writer.reset();
        bytes = ReadFileBytes(good);
        // The offset of every block, from the lengths they carry.
        for (size_t at = 0; at + 8 <= bytes.size(); at += LoadU32Le(&bytes[at + 4]))
            blockStarts.push_back(at);
        packetStarts.assign(blockStarts.end() - kReports, blockStarts.end());
    }

    CaptureReadResult ReadDamaged(const std::vector<uint8_t>& damaged, KeepingSink& sink) {
        WriteFileBytes(bad, damaged);
        return ReadCaptureFile(bad, sink);
    }

    TempDir dir;
    std::string good = dir.File("good.pcapng");
    std::string bad = dir.File("bad.pcapng");
    std::vector<uint8_t> bytes;
    std::vector<size_t> blockStarts;
    std::vector<size_t> packetStarts;
};

TEST_F(DamagedCaptureTest, EachDamageNamesFileAndOffsetAfterTheReportsBeforeIt) {
    struct Case {
        const char* what;
        size_t damagedPacket;  // the first packet that cannot be read
        std::function<void(std::vector<uint8_t>&, size_t at)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"cut in the middle of a packet", 6,
         [](std::vector<uint8_t>& b, size_t at) { b.resize(at + 30); },
         "the file ends inside a block of"},
        {"cut inside a block header", 3,
         [](std::vector<uint8_t>& b, size_t at) { b.resize(at + 5); },
         "the file ends inside a block header"},
        {"a length beyond the file", 4,
         [](std::vector<uint8_t>& b, size_t at) { b[at + 5] = 0x7F; },
         "the file ends inside a block of"},
        {"a length that lies a little", 2,
         [](std::vector<uint8_t>& b, size_t at) { b[at + 4] += 8; }, "at its start but"},
        {"a length no block can have", 9, [](std::vector<uint8_t>& b, size_t at) { b[at + 4] = 3; },
         "which no block can have"},
        {"a huge length", 1, [](std::vector<uint8_t>& b, size_t at) { b[at + 7] = 0xFF; },
         "which no block can have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged = bytes;
        size_t at = packetStarts[c.damagedPacket];
        c.damage(damaged, at);
        KeepingSink sink;
        CaptureReadResult result = ReadDamaged(damaged, sink);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.rfind(bad + ": at byte " + std::to_string(at) + ": ", 0), 0u)
            << result.error;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
        EXPECT_EQ(sink.reports.size(), c.damagedPacket);
    }
}

TEST_F(DamagedCaptureTest, FilesThatAreNoCaptureSaySo) {
    std::mt19937 random(7);
    std::vector<uint8_t> noise(5000);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(random());
    noise[0] = 0x01;  // not the start of any format
    const struct {
        const char* what;
        std::vector<uint8_t> content;
        const char* message;
    } cases[] = {
        {"empty", {}, ": the file is empty"},
        {"random bytes", noise, ": not a capture Quorrel reads"},
        {"a pcap header only",
         {0xD4, 0xC3, 0xB2, 0xA1, 2, 0, 4, 0},
         ": at byte 0: the file ends inside the pcap file header"},
        {"a btsnoop header only",
         {'b', 't', 's', 'n', 'o', 'o', 'p', 0, 0, 0, 0, 1},
         ": at byte 0: the file ends inside the btsnoop header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeepingSink sink;
        CaptureReadResult result = ReadDamaged(c.content, sink);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.rfind(bad, 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
        EXPECT_TRUE(sink.reports.empty());
    }
    KeepingSink sink;
    CaptureReadResult missing = ReadCaptureFile(dir.File("missing.pcapng"), sink);
    EXPECT_EQ(missing.error,
              dir.File("missing.pcapng") + ": cannot open: No such file or directory");
}

// Other tools' files cut anywhere: the reports before the cut are those of the whole file.
TEST_F(DamagedCaptureTest, CutCapturesOfOtherToolsKeepTheirFirstReports) {
    // One of each format the repository carries, then those only the shared folder holds.
    for (const char* file :
         {"sc-justworks.pcap", "android_ext_adv_reports.btsnoop", "le_secure_connections.pcapng",
          "hci_le_adv_reports.btsnoop", "bthome_nordic_sniffer.pcapng"}) {
        SCOPED_TRACE(file);
        std::string path = OtherToolCapture(file);
        if (!std::filesystem::exists(path))
            continue;
        KeepingSink whole;
        ASSERT_TRUE(ReadCaptureFile(path, whole).ok);
        std::vector<uint8_t> content = ReadFileBytes(path);
        for (size_t cut : {content.size() / 3, content.size() / 2 + 7, content.size() - 1}) {
            KeepingSink sink;
            CaptureReadResult result =
                ReadDamaged(std::vector<uint8_t>(content.begin(), content.begin() + cut), sink);
            EXPECT_FALSE(result.ok) << "cut at " << cut;
            EXPECT_NE(result.error.find(": at byte "), std::string::npos) << result.error;
            ASSERT_LE(sink.reports.size(), whole.reports.size());
            for (size_t i = 0; i < sink.reports.size(); ++i)
                ASSERT_EQ(sink.reports[i].bytes, whole.reports[i].bytes);
        }
    }
}

}  // namespace
}  // namespace quorrel
