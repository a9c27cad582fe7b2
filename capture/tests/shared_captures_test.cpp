// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the real captures other tools made and checks every advert against tshark's
// reading of the same file: the same adverts in the same order, with the same address,
// RSSI and time.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "capture/capture_reader.h"
#include "capture/tests/capture_test_support.h"
#include "decode/scan_report_frame.h"
#include "decode/working_copy.h"

namespace quorrel {
namespace {

struct Advertised {
    std::string address;  // lower case, as tshark prints it
    int rssi = 0;
    int64_t timeUs = 0;
};

struct SharedCapture {
    const char* file;
    const char* format;
    bool hci;  // adverts in HCI events rather than radio packets
    size_t adverts;
};

// The legacy adverts with a good CRC of a radio capture, or every advertising report of an
// HCI log, as tshark reads them.
const char kRadioFilter[] =
    "btle.access_address == 0x8e89bed6 && btle.advertising_header.pdu_type in {0,2,4,6} && "
    "!btle.crc.incorrect && !(nordic_ble.crcok == 0)";
const char kHciFilter[] = "bthci_evt.le_meta_subevent in {2,13}";

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(',', start);
        parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

int64_t MicrosFromEpochText(const std::string& text) {
    long long seconds = 0, nanos = 0;
    std::sscanf(text.c_str(), "%lld.%9lld", &seconds, &nanos);
    return seconds * 1000000 + nanos / 1000;
}

std::vector<Advertised> TsharkAdverts(const std::string& path, bool hci) {
    std::vector<std::string> args = {"-r", path,     "-Y", hci ? kHciFilter : kRadioFilter,
                                     "-T", "fields", "-e", "frame.time_epoch"};
    if (hci) {
        args.insert(args.end(), {"-e", "bthci_evt.bd_addr", "-e", "bthci_evt.rssi"});
    } else {
        args.insert(args.end(), {"-e", "btle.advertising_address", "-e", "btle_rf.signal_dbm", "-e",
                                 "nordic_ble.rssi"});
    }
    CommandResult result = RunTshark(args);
    EXPECT_EQ(result.status, 0) << path;
    std::vector<Advertised> adverts;
    for (const std::string& line : SplitLines(result.out)) {
        std::vector<std::string> fields = SplitTabs(line);
        fields.resize(5);
        std::vector<std::string> addresses = SplitCommas(fields[1]);
        std::vector<std::string> rssis = SplitCommas(fields[2].empty() ? fields[3] : fields[2]);
        for (size_t i = 0; i < addresses.size(); ++i) {
            std::string rssi = i < rssis.size() ? rssis[i] : "";
            adverts.push_back(Advertised{addresses[i], rssi.empty() ? 127 : std::stoi(rssi),
                                         MicrosFromEpochText(fields[0])});
        }
    }
    return adverts;
}

std::vector<Advertised> QuorrelAdverts(const KeepingSink& sink) {
    std::vector<Advertised> adverts;
    for (const KeptReport& report : sink.reports) {
        WorkingCopy copy(report.bytes.data(), report.bytes.size());
        ScanReportFrame frame = ReadScanReportFrame(copy);
        adverts.push_back(Advertised{Lower(frame.addressText), frame.rssi, report.timeUs});
    }
    return adverts;
}

class SharedCaptureTest : public ::testing::TestWithParam<SharedCapture> {};

TEST_P(SharedCaptureTest, ReadsTheAdvertsTsharkReads) {
    const SharedCapture& capture = GetParam();
    // The repository carries the captures whose licences allow it; the others are only
    // read where the shared folder is there (tests-data/captures/README.md).
    std::string path = OtherToolCapture(capture.file);
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " is not there (set QUORREL_SHARED_CAPTURES)";

    KeepingSink sink;
    CaptureReadResult result = ReadCaptureFile(path, sink);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.format, capture.format);

    std::vector<Advertised> expected = TsharkAdverts(path, capture.hci);
    std::vector<Advertised> ours = QuorrelAdverts(sink);
    EXPECT_EQ(expected.size(), capture.adverts);
    ASSERT_EQ(ours.size(), expected.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].address, expected[i].address) << "advert " << i;
        EXPECT_EQ(ours[i].rssi, expected[i].rssi) << "advert " << i;
        EXPECT_EQ(ours[i].timeUs, expected[i].timeUs) << "advert " << i;
    }
    for (const KeptReport& report : sink.reports) {
        ASSERT_EQ(report.bytes.size(), kReportSize);
        ASSERT_LT(report.source, sink.sources.size());
    }
    EXPECT_EQ(result.counts.reports, ours.size());
}

// The adverts column: the README of the folder counts legacy adverts; the extended reports
// of the Android log are all legacy PDUs, 113 of them with a reserved bit of the event type
// set, which the README's count leaves out and tshark and Quorrel read as any other.
INSTANTIATE_TEST_SUITE_P(
    OtherTools, SharedCaptureTest,
    ::testing::Values(SharedCapture{"sc-justworks.pcap", "pcap", false, 69},
                      SharedCapture{"phy-changed.pcap", "pcap", false, 181},
                      SharedCapture{"encrypted-packet-501-missing.pcap", "pcap", false, 10},
                      SharedCapture{"le_secure_connections.pcapng", "pcapng", false, 42},
                      SharedCapture{"le_ll_phdr_fixture.pcapng", "pcapng", false, 11},
                      SharedCapture{"bthome_nordic_sniffer.pcapng", "pcapng", false, 12},
                      SharedCapture{"hci_le_adv_reports.btsnoop", "btsnoop", true, 382},
                      SharedCapture{"android_ext_adv_reports.btsnoop", "btsnoop", true, 290}),
    [](const ::testing::TestParamInfo<SharedCapture>& info) {
        std::string name = info.param.file;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

}  // namespace
}  // namespace quorrel
