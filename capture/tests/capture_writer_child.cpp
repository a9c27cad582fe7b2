// SPDX-License-Identifier: GPL-3.0-or-later
// Records a capture the way a session does, until it is killed: a report arrives on the
// main thread every millisecond and goes to the capture tap, whose own thread writes it.
// Each report carries its number in its advertising data. Prints "ready" once the file has
// its first reports.
//
// Usage: quorrel-capture-writer-child FILE
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "capture/capture_tap.h"
#include "decode/decoded_report.h"
#include "decode/scan_report_builder.h"
#include "decode/wall_clock.h"
#include "feed/report_feed.h"

int main(int argc, char** argv) {
    using namespace quorrel;
    if (argc != 2)
        return 2;
    std::string error;
    std::unique_ptr<CaptureTap> tap = CaptureTap::Create(argv[1], error);
    if (!tap) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SourceInfo source{0, SourceKind::kScanner, "Scanner", "/dev/hidraw0"};
    bool told = false;
    for (uint32_t number = 0;; ++number) {
        std::vector<uint8_t> data = {0x05,
                                     0xFF,
                                     static_cast<uint8_t>(number >> 24),
                                     static_cast<uint8_t>(number >> 16),
                                     static_cast<uint8_t>(number >> 8),
                                     static_cast<uint8_t>(number)};
        std::vector<uint8_t> bytes = BuildScanReport({1, 2, 3, 4, 5, 6}, -60, data);
        FeedReport report{&source, NowUs(), 0, bytes.data(), bytes.size()};
        tap->OnReport(report, DecodedReport(bytes.data(), bytes.size()));
        if (!told && tap->bytesWritten() > 200) {
            std::puts("ready");
            std::fflush(stdout);
            told = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
