// SPDX-License-Identifier: GPL-3.0-or-later
// Following phones through their resolvable private addresses.
//
//   irk_resolutions_per_s  new private addresses resolved per second of CPU against 100 known
//                          keys, none of which made them: the costliest case, every key tried
//   irk_resolved_per_s     the same for addresses that the last of the 100 keys made
//   known_devices_vs_core  the core's reports per second of CPU with 100 known devices (half
//                          of them by key) and 20 alerts, over the core's alone, measured in
//                          turns in one run, on the core benchmark's mix where one report in
//                          ten comes from a new private address (1.0: no cost), after
//                          known_core_reports_per_s and known_devices_reports_per_s
#include <time.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "alerts/alert_tap.h"
#include "bench/report_mix.h"
#include "decode/scan_report_builder.h"
#include "known/address_resolver.h"
#include "pipeline/pipeline.h"
#include "pipeline/pipeline_assembly.h"
#include "sightings/testing/quiet_frontend.h"

namespace quorrel {
namespace {

constexpr size_t kKeys = 100;
constexpr uint32_t kAddresses = 20000;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

IdentityResolvingKey Key(size_t k) {
    IdentityResolvingKey irk{};
    for (size_t b = 0; b < irk.size(); ++b)
        irk[b] = uint8_t(k * 31 + b * 7 + 1);
    return irk;
}

DeviceAddress PrivateAddress(uint32_t prand, uint32_t hash) {
    prand = (prand & 0x3FFFFF) | 0x400000;
    return {uint8_t(prand >> 16), uint8_t(prand >> 8), uint8_t(prand),
            uint8_t(hash >> 16),  uint8_t(hash >> 8),  uint8_t(hash)};
}

// Each pass a new resolver, so that no answer is kept from the pass before.
double ResolutionRate(const std::vector<DeviceAddress>& addresses, size_t& resolved) {
    double best = 0;
    for (int pass = 0; pass < 5; ++pass) {
        AddressResolver resolver;
        for (size_t k = 0; k < kKeys; ++k)
            resolver.AddKey(Key(k), k);
        resolved = 0;
        const double start = ThreadCpuSeconds();
        for (const DeviceAddress& address : addresses)
            resolved += resolver.Resolve(address).has_value();
        best = std::max(best, double(addresses.size()) / (ThreadCpuSeconds() - start));
    }
    return best;
}

// 100 known devices: 50 by key, 25 by address, 25 by iBeacon; 20 of them with an alert.
std::shared_ptr<KnownDeviceRegister> HundredKnownDevices() {
    std::string text;
    for (size_t k = 0; k < 100; ++k) {
        text += "[device " + std::to_string(k) + "]\n";
        char line[80];
        if (k < 50) {
            const IdentityResolvingKey irk = Key(k);
            std::string hex;
            for (uint8_t byte : irk) {
                std::snprintf(line, sizeof line, "%02x", byte);
                hex += line;
            }
            text += "irk = " + hex + "\n";
        } else if (k < 75) {
            std::snprintf(line, sizeof line, "address = 00:11:22:33:44:%02X\n", unsigned(k));
            text += line;
        } else {
            std::snprintf(line, sizeof line, "ibeacon = E2C56DB5-DFFB-48D2-B060-D0F5A71096E0, %u\n",
                          unsigned(k));
            text += line;
        }
        if (k % 5 == 0)
            text += k % 10 == 0 ? "alert = rssi > -50 for 10\n" : "alert = leaves after 120\n";
    }
    return std::make_shared<KnownDeviceRegister>(ParseKnownDevices(text));
}

// The core benchmark's mix with every tenth report from a new private address that no key
// made (the costliest: every key is tried).
std::vector<std::vector<uint8_t>> MixWithPrivateAddresses() {
    std::vector<std::vector<uint8_t>> reports = BuildMix();
    const std::vector<uint8_t> flags = {0x02, 0x01, 0x1A, 0x03, 0xFF, 0x4C, 0x00};
    for (size_t k = 0; k < reports.size(); k += 10) {
        const uint32_t prand = uint32_t(k) * 2654435761u;
        const DeviceAddress address = PrivateAddress(prand, prand ^ 0x5A5A5A);
        reports[k] = BuildScanReport(address, -70, flags);
    }
    return reports;
}

double CoreRate(const std::vector<std::vector<uint8_t>>& reports,
                const std::shared_ptr<KnownDeviceRegister>& known) {
    QuietFrontend frontend;
    SystemClock clock;
    SightingTable table;
    Pipeline pipeline(frontend, clock, table);
    if (known) {
        PipelineOptions options;
        options.knownDevices = known;
        options.alerts = true;
        std::string captureError;
        AddTaps(pipeline, options, captureError);
    }
    const SourceInfo& source = pipeline.InputSource();
    const double start = ThreadCpuSeconds();
    for (const std::vector<uint8_t>& report : reports)
        pipeline.feed().Push({&source, pipeline.ArrivalNowUs(), 0, report.data(), report.size()});
    return double(reports.size()) / (ThreadCpuSeconds() - start);
}

// The best of five turns each, the two kinds taking turns so that both meet the same load.
double KnownDevicesVsCore() {
    const std::vector<std::vector<uint8_t>> reports = MixWithPrivateAddresses();
    double core = 0;
    double withKnown = 0;
    for (int turn = 0; turn < 5; ++turn) {
        core = std::max(core, CoreRate(reports, nullptr));
        withKnown = std::max(withKnown, CoreRate(reports, HundredKnownDevices()));
    }
    std::printf("known_core_reports_per_s=%.0f\n", core);
    std::printf("known_devices_reports_per_s=%.0f\n", withKnown);
    return withKnown / core;
}

int Run() {
    std::vector<DeviceAddress> strangers;
    std::vector<DeviceAddress> phones;
    const AddressHasher last(Key(kKeys - 1));
    for (uint32_t k = 0; k < kAddresses; ++k) {
        const uint32_t prand = k * 2654435761u;
        strangers.push_back(PrivateAddress(prand, ~last.Hash((prand & 0x3FFFFF) | 0x400000)));
        phones.push_back(PrivateAddress(prand, last.Hash((prand & 0x3FFFFF) | 0x400000)));
    }
    // A stranger's address may resolve to one of the other 99 keys by chance (one in 170,000
    // per address), as it would in a real room; it costs the same.
    size_t resolved = 0;
    const double strangerRate = ResolutionRate(strangers, resolved);
    const double phoneRate = ResolutionRate(phones, resolved);
    if (resolved != phones.size()) {
        std::fprintf(stderr, "only %zu of %zu phone addresses resolved\n", resolved, phones.size());
        return 1;
    }
    std::printf("irk_resolutions_per_s=%.0f\n", strangerRate);
    std::printf("irk_resolved_per_s=%.0f\n", phoneRate);
    std::printf("known_devices_vs_core=%.2f\n", KnownDevicesVsCore());
    return 0;
}

}  // namespace
}  // namespace quorrel

int main(int argc, char** argv) {
    // The alerts' timer needs an application; the benchmark never runs its event loop.
    QCoreApplication app(argc, argv);
    return quorrel::Run();
}
