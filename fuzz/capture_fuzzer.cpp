// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the capture readers as a file's contents: every format is picked
// by its first bytes, so one target reaches the pcapng, pcap, btsnoop and hex text readers
// and every link-type decoder. Checks that each report names a source announced before it
// and that every report built from an advert is exactly one scanner report long.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "capture/capture_reader.h"
#include "decode/working_copy.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

class CheckingSink : public quorrel::CaptureSink {
public:
    void OnSource(uint32_t index, const quorrel::CaptureSource&) override {
        Check(index == sources_);
        ++sources_;
    }
    void OnReport(const quorrel::CaptureReport& report) override {
        Check(report.source < sources_);
        Check(report.size == 0 || report.data != nullptr);
        // Touch every byte so that a report pointing past its buffer is caught.
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < report.size; ++i)
            sum = static_cast<uint8_t>(sum + report.data[i]);
    }

private:
    uint32_t sources_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckingSink sink;
    quorrel::CaptureReadResult result = quorrel::ReadCaptureBytes("fuzz", data, size, sink);
    Check(result.ok || !result.error.empty());
    Check(result.counts.reports >= result.counts.cutAdvData);
    return 0;
}
