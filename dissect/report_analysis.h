// SPDX-License-Identifier: GPL-3.0-or-later
// The one analysis of a scan report that every consumer of the report feed takes: the facts
// of its advertising data (decode/advert_facts.h: names, flags, UUIDs, service and
// manufacturer data, the beacon and its fields), the sensor reading made from them with the
// program's one keyring, and the dissection (the tree of AD structures and fields) for those
// that show it. Each is made once, on the first consumer's asking, and shared by every later
// one, so that no two readers of a report can give different answers, and a product no
// consumer asks about costs nothing.
//
// The feed owns one ReportAnalysis, lends it to each report it decodes and forgets its
// products before the next report, so that asking costs no allocation once its vectors have
// grown. Everything here runs on the feed's thread: the taps' OnReport calls run there one
// after the other, and a tap that works on another thread copies what it needs before it
// hands the report over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decode/decoded_report.h"
#include "dissect/dissection.h"
#include "dissect/sensors/sensor_events.h"
#include "dissect/sensors/sensor_reader.h"
#include "known/known_device_register.h"

namespace quorrel {

class ReportAnalysis {
public:
    // Binds the analysis to `report` and forgets what was made of the report before.
    void Reset(const DecodedReport& report) {
        report_ = &report;
        dissected_ = false;
        sensorRead_ = false;
        eventsRead_ = false;
        identified_ = false;
    }

    // The program's keys for encrypted sensors, used by the readings made from now on; none
    // (encrypted adverts give no values) until they are set.
    void SetKeyring(std::shared_ptr<SensorKeyring> keyring) {
        sensors_ = SensorReader(std::move(keyring));
    }
    const std::shared_ptr<SensorKeyring>& keyring() const { return sensors_.keyring(); }
    // The program's known devices, by which reports are identified from now on; none until
    // they are set.
    void SetKnownDevices(std::shared_ptr<KnownDeviceRegister> known) { known_ = std::move(known); }
    const std::shared_ptr<KnownDeviceRegister>& knownDevices() const { return known_; }
    // The advertisers left the program: a wrong key of one that comes back is told again.
    void Forget(const std::vector<std::string>& addresses) {
        sensors_.Forget(addresses);
        events_.Forget(addresses);
    }

    // The facts of the report's advertising data; empty for a reply.
    const AdvertFacts& facts() const;
    // What the advert says as a known sensor's, made on the first call with the keyring's
    // keys; not Recognised() for a reply or an advert of no known sensor. An advertiser whose
    // key does not fit is told to the keyring's notice, once.
    const SensorReading& sensor();
    // The new events (button presses, counters that moved) of the sensor's reading, told
    // from the repeats of earlier reports by the one tracker of the feed; empty for a reply.
    const std::vector<SensorEvent>& events();
    // The dissection of the report's advertising data, made on the first call. Empty for a
    // reply.
    const Dissection& dissection();
    // The known device that sent the report, found on the first call; null for a reply, an
    // advert of no known device, or a program without known devices.
    const KnownDevice* identity();

private:
    const DecodedReport* report_ = nullptr;
    bool dissected_ = false;
    bool sensorRead_ = false;
    Dissection dissection_;
    SensorReader sensors_;
    bool eventsRead_ = false;
    SensorEventTracker events_;
    const std::vector<SensorEvent>* newEvents_ = nullptr;
    bool identified_ = false;
    const KnownDevice* identity_ = nullptr;
    std::shared_ptr<KnownDeviceRegister> known_;
};

// The analysis of `report`: the one lent to it, or, for a report decoded without one (a test,
// a tool), one of its own made on first use, without keys.
ReportAnalysis& AnalysisOf(const DecodedReport& report);

// Shorthand for AnalysisOf(report).dissection().
inline const Dissection& DissectionOf(const DecodedReport& report) {
    return AnalysisOf(report).dissection();
}

// Shorthand for AnalysisOf(report).events().
inline const std::vector<SensorEvent>& SensorEventsOf(const DecodedReport& report) {
    return AnalysisOf(report).events();
}

// Shorthand for AnalysisOf(report).sensor().
inline const SensorReading& SensorReadingOf(const DecodedReport& report) {
    return AnalysisOf(report).sensor();
}

}  // namespace quorrel
