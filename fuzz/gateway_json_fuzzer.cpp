// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the reader of other gateways' BTtoMQTT messages, and checks that a
// message is either read into reports the console's own check takes, with an RSSI in range,
// or refused with a reason and no report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "decode/decoded_report.h"
#include "decode/working_copy.h"
#include "fleet/gateway_json.h"
#include "fleet/report_check.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

constexpr int64_t kNow = 1'700'000'000'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorrel;
    const std::string payload(reinterpret_cast<const char*>(data), size);
    const GatewayJsonReading reading = ReadGatewayJson(payload);
    if (!reading.problem.empty()) {
        Check(reading.reports.empty());
        return 0;
    }
    Check(!reading.unreadable);
    for (const std::vector<uint8_t>& report : reading.reports) {
        Check(report.size() == kReportSize);
        Check(ReportProblem(kNow, report.data(), report.size(), kNow).empty());
        const DecodedReport decoded(report.data(), report.size());
        Check(decoded.IsScan());
        Check(decoded.frame.rssi >= kLowestRssi && decoded.frame.rssi <= kHighestRssi);
    }
    return 0;
}
