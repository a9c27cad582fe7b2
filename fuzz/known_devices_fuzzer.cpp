// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary text to the known devices file reader and checks its promises: every device
// read has a name and a way to be recognised, no problem repeats the value of an irk line (a
// key is never shown), and the devices read can be matched and their alerts followed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "known/alert_tracker.h"
#include "known/known_device_matcher.h"
#include "known/known_devices_file.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    const size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The numbers of the lines whose key is irk.
std::vector<size_t> IrkLines(const std::string& text) {
    std::vector<size_t> lines;
    size_t number = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        ++number;
        if (equals != std::string::npos && line.find_first_of(";#") > equals &&
            Trimmed(line.substr(0, equals)) == "irk")
            lines.push_back(number);
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorrel;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const KnownDevices known = ParseKnownDevices(text);
    Check(known.devices.size() <= kMostKnownDevices);
    for (const KnownDevice& device : known.devices) {
        Check(!device.name.empty());
        Check(device.address || device.irk || device.ibeacon || device.eddystone ||
              !device.advertisedName.empty());
        for (const AlertRule& rule : device.alerts)
            Check(std::isfinite(rule.limit) && rule.holdS >= 0 && rule.absenceS > 0);
    }
    // The problem of an irk line is one of two fixed texts: its value never shows.
    for (size_t line : IrkLines(text)) {
        const std::string prefix = "line " + std::to_string(line) + ": ";
        for (const std::string& problem : known.problems) {
            if (problem.compare(0, prefix.size(), prefix) == 0)
                Check(problem == prefix + "the irk is neither 32 hex digits nor base64" ||
                      problem == prefix + "a setting before the first [device] line");
        }
    }
    // Every device read can be matched and followed.
    KnownDeviceMatcher matcher(known.devices);
    const uint8_t advert[] = {0x02, 0x01, 0x06, 0x06, 0x09, 'K', 'e', 't', 't', 'l'};
    AdvertFacts facts;
    ReadAdvertFacts(advert, sizeof advert, facts);
    const auto match = matcher.Match({0x70, 0x81, 0x94, 0x0D, 0xFB, 0xAA}, advert, facts);
    Check(!match || *match < known.devices.size());
    for (const KnownDevice& device : known.devices) {
        AlertTracker tracker(device.alerts);
        std::vector<AlertEvent> events;
        const ValueOf values = [](std::string_view) { return std::optional<double>(20); };
        tracker.Heard(0, -60, values, events);
        tracker.Tick(1e6, events);
        Check(events.size() <= 2 * device.alerts.size());
    }
    return 0;
}
