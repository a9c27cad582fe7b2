// SPDX-License-Identifier: GPL-3.0-or-later
// Each link type's decoder on small packets made here: which become reports (with which
// address and RSSI), and which are counted as bad CRC, impossible length, cut or other.
#include <gtest/gtest.h>

#include "capture/ble_crc.h"
#include "capture/capture_reader.h"
#include "capture/tests/capture_test_support.h"
#include "decode/scan_report_frame.h"
#include "decode/working_copy.h"

namespace quorrel {
namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kAddress = {0x10, 0xAB, 0x4D, 0xFE, 0xCD, 0x6B};  // as packets carry it
const Bytes kAdv = {0x02, 0x01, 0x06, 0x05, 0x09, 'T', 'm', 'p', '1'};

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes LlPacket(uint8_t pduType, const Bytes& adv, bool goodCrc = true) {
    Bytes pdu = Cat({{pduType, static_cast<uint8_t>(6 + adv.size())}, kAddress, adv});
    uint32_t crc = BleCrc24(pdu.data(), pdu.size()) ^ (goodCrc ? 0 : 1);
    return Cat(
        {{0xD6, 0xBE, 0x89, 0x8E}, pdu, {uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16)}});
}

// The bytes without their last `count`.
Bytes Cut(Bytes bytes, size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

Bytes Phdr(int8_t rssi, uint16_t flags) {
    return {0,
            static_cast<uint8_t>(rssi),
            0,
            0,
            0xD6,
            0xBE,
            0x89,
            0x8E,
            uint8_t(flags),
            uint8_t(flags >> 8)};
}

Bytes Nordic(uint8_t protocol, uint8_t id, uint8_t flags, uint8_t rssi, const Bytes& packet) {
    return Cat({{0, static_cast<uint8_t>(packet.size() + 10), 0, protocol, 1, 0, id, 10, flags, 37,
                 rssi, 0, 0, 0, 0, 0, 0},
                packet});
}

Bytes HciAdvReports(std::initializer_list<std::pair<Bytes, int8_t>> reports) {
    Bytes params = {0x02, static_cast<uint8_t>(reports.size())};
    for (const auto& [adv, rssi] : reports)
        params = Cat({params,
                      {0, 0},
                      kAddress,
                      {static_cast<uint8_t>(adv.size())},
                      adv,
                      {static_cast<uint8_t>(rssi)}});
    return Cat({{0x04, 0x3E, static_cast<uint8_t>(params.size())}, params});
}

Bytes HciExtReport(const Bytes& adv, int8_t rssi) {
    Bytes params = Cat({{0x0D, 1, 0x13, 0, 1},
                        kAddress,
                        {1, 0, 0xFF, 0x7F, static_cast<uint8_t>(rssi), 0, 0, 0},
                        Bytes(6),
                        {static_cast<uint8_t>(adv.size())},
                        adv});
    return Cat({{0x04, 0x3E, static_cast<uint8_t>(params.size())}, params});
}

Bytes Pcap(uint32_t linkType, const Bytes& packet) {
    Bytes file = {0xD4,
                  0xC3,
                  0xB2,
                  0xA1,
                  2,
                  0,
                  4,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0xFF,
                  0xFF,
                  0,
                  0,
                  uint8_t(linkType),
                  uint8_t(linkType >> 8),
                  0,
                  0};
    uint32_t size = static_cast<uint32_t>(packet.size());
    Bytes sizeBytes = {uint8_t(size), uint8_t(size >> 8), 0, 0};
    return Cat(
        {file, {0x00, 0xF1, 0x53, 0x65, 0x40, 0x42, 0x0F, 0x00}, sizeBytes, sizeBytes, packet});
}

struct LinkCase {
    const char* what;
    uint32_t linkType;
    Bytes packet;
    std::vector<int> rssis;  // one per report expected, all for kAddress
    uint64_t badCrc, badLength, cut, other;
};

TEST(LinkTypesTest, EachDecoderReportsOrCountsWhatItMeets) {
    Bytes longAdv(200, 0x11);
    longAdv[0] = 0xC7;  // one structure of 199 bytes
    const LinkCase cases[] = {
        {"LL without RSSI", 251, LlPacket(0x0, kAdv), {127}, 0, 0, 0, 0},
        {"LL SCAN_RSP", 251, LlPacket(0x4, kAdv), {127}, 0, 0, 0, 0},
        {"LL bad CRC", 251, LlPacket(0x2, kAdv, false), {}, 1, 0, 0, 0},
        {"LL SCAN_REQ is no advert", 251, LlPacket(0x3, {}), {}, 0, 0, 0, 1},
        {"LL cut short", 251, Cut(LlPacket(0x0, kAdv), 1), {}, 0, 1, 0, 0},
        {"phdr RSSI valid", 256, Cat({Phdr(-61, 0x0013), LlPacket(0x6, kAdv)}), {-61}, 0, 0, 0, 0},
        {"phdr RSSI not valid",
         256,
         Cat({Phdr(-61, 0x0011), LlPacket(0x0, kAdv)}),
         {127},
         0,
         0,
         0,
         0},
        {"phdr CRC checked bad",
         256,
         Cat({Phdr(-61, 0x0413), LlPacket(0x0, kAdv)}),
         {},
         1,
         0,
         0,
         0},
        {"phdr CRC checked good, zeros kept",
         256,
         Cat({Phdr(-62, 0x0C13), LlPacket(0x0, kAdv, false)}),
         {-62},
         0,
         0,
         0,
         0},
        {"phdr too short", 256, Bytes(5, 0), {}, 0, 1, 0, 0},
        {"nRF Sniffer v2", 272, Nordic(2, 6, 0x01, 70, LlPacket(0x0, kAdv)), {-70}, 0, 0, 0, 0},
        {"nRF Sniffer v3 advert",
         272,
         Nordic(3, 2, 0x01, 33, LlPacket(0x2, kAdv)),
         {-33},
         0,
         0,
         0,
         0},
        {"nRF Sniffer bad CRC", 272, Nordic(2, 6, 0x00, 70, LlPacket(0x0, kAdv)), {}, 1, 0, 0, 0},
        {"nRF Sniffer other packet",
         272,
         Nordic(2, 5, 0x01, 70, LlPacket(0x0, kAdv)),
         {},
         0,
         0,
         0,
         1},
        {"HCI two reports in one event",
         187,
         HciAdvReports({{kAdv, -70}, {{}, 127}}),
         {-70, 127},
         0,
         0,
         0,
         0},
        {"HCI event cut in its second report",
         187,
         Cut(HciAdvReports({{kAdv, -70}, {kAdv, -71}}), 3),
         {},
         0,
         1,
         0,
         0},
        {"HCI extended report with long data",
         201,
         Cat({Bytes(4), HciExtReport(longAdv, -80)}),
         {-80},
         0,
         0,
         1,
         0},
        {"HCI command", 187, {0x01, 0x03, 0x0C, 0x00}, {}, 0, 0, 0, 1},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        KeepingSink sink;
        Bytes file = Pcap(c.linkType, c.packet);
        CaptureReadResult result = ReadCaptureBytes("case.pcap", file.data(), file.size(), sink);
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_EQ(sink.reports.size(), c.rssis.size());
        for (size_t i = 0; i < c.rssis.size(); ++i) {
            WorkingCopy copy(sink.reports[i].bytes.data(), sink.reports[i].bytes.size());
            ScanReportFrame frame = ReadScanReportFrame(copy);
            EXPECT_EQ(frame.addressText, "6B:CD:FE:4D:AB:10");
            EXPECT_EQ(frame.rssi, c.rssis[i]);
            EXPECT_EQ(sink.reports[i].bytes.size(), 64u);
        }
        EXPECT_EQ(result.counts.badCrc, c.badCrc);
        EXPECT_EQ(result.counts.badLength, c.badLength);
        EXPECT_EQ(result.counts.cutAdvData, c.cut);
        EXPECT_EQ(result.counts.otherPackets, c.other);
    }
}

}  // namespace
}  // namespace quorrel
