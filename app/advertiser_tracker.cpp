// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/advertiser_tracker.h"

#include <algorithm>
#include <cstring>

#include "dissect/ad_dissector.h"
#include "dissect/report_analysis.h"
#include "dissect/sensors/sensor_reader.h"
#include "feed/report_feed.h"
#include "known/known_devices_file.h"

namespace quorrel {

namespace {

// The slot of a ring of at most `capacity` entries that the next entry takes, the oldest
// once the ring is full.
template <typename T>
T& NextSlot(std::vector<T>& ring, size_t& next, size_t capacity) {
    if (ring.size() < capacity)
        return ring.emplace_back();
    T& slot = ring[next];
    next = (next + 1) % capacity;
    return slot;
}

// The entries of a ring, oldest first.
template <typename T>
std::vector<T> InOrder(const std::vector<T>& ring, size_t next) {
    std::vector<T> ordered(ring.begin() + std::ptrdiff_t(next), ring.end());
    ordered.insert(ordered.end(), ring.begin(), ring.begin() + std::ptrdiff_t(next));
    return ordered;
}

}  // namespace

AdvertiserHistory& AdvertiserTracker::Watch(const std::string& address) {
    auto history = std::make_unique<AdvertiserHistory>();
    history->address = address;
    auto latest = held_.find(address);
    if (latest != held_.end()) {
        const Held& held = latest->second;
        history->identity = held.identity;
        history->points = InOrder(held.points, held.nextPoint);
        history->sensorPoints = InOrder(held.sensorPoints, held.nextSensorPoint);
        history->events = InOrder(held.events, held.nextEvent);
        history->eventsAdded = history->events.size();
        history->latestAdv = held.adv;
        // No report is at hand to share an analysis with: the stored bytes are analysed once
        // here, and every later change comes with the feed's analysis of its report.
        const uint8_t* adv = history->latestAdv.data();
        const size_t size = history->latestAdv.size();
        DissectAdvData(adv, size, history->latestDissection);
        ReadAdvertFacts(adv, size, history->latestFacts);
        SensorReader reader(feed_ ? feed_->sensorKeys() : nullptr);
        history->latestReading = reader.Read(adv, size, history->latestFacts, address);
        history->advVersion = 1;
    }
    histories_.push_back(std::move(history));
    return *histories_.back();
}

void AdvertiserTracker::Follow(AdvertiserHistory& history, const std::string& identity) {
    history.identity = identity;
}

std::string AdvertiserTracker::IdentityOf(const std::string& address) const {
    auto held = held_.find(address);
    return held == held_.end() ? std::string() : held->second.identity;
}

void AdvertiserTracker::Unwatch(const AdvertiserHistory& history) {
    histories_.erase(std::remove_if(histories_.begin(), histories_.end(),
                                    [&](const auto& entry) { return entry.get() == &history; }),
                     histories_.end());
}

void AdvertiserTracker::OnReport(const FeedReport& report, const DecodedReport& decoded) {
    if (!decoded.IsScan())
        return;
    const uint8_t* adv = decoded.AdvData();
    const size_t size = decoded.AdvDataSize();
    // The report's own time, as the statistics view has it: a replayed report's is the
    // capture's, so that a replay as fast as it can go still spreads its reports as they
    // were heard.
    const double seconds = double(report.arrivalUs) * 1e-6;
    // The report's analysis reads the advert as a sensor's once for every reader (the
    // Sensors tab reads it too).
    const SensorReading& reading = SensorReadingOf(decoded);
    const std::vector<SensorEvent>& events = SensorEventsOf(decoded);
    // The bytes and the points go into what the advertiser already has: no allocation once
    // its rings are full.
    // The one identity the report's analysis found: a phone's new private address is its
    // own as soon as its first report comes.
    const KnownDevice* device = AnalysisOf(decoded).identity();
    const std::string& address = decoded.frame.addressText;
    Held& held = held_[address];
    held.adv.assign(adv, adv + size);
    if (!device)
        held.identity.clear();
    else if (held.identity != device->name)
        held.identity = device->name;
    Hold(held, seconds, decoded.frame.rssi, reading);
    for (const SensorEvent& event : events)
        NextSlot(held.events, held.nextEvent, kHeldEvents) = {seconds, event};
    for (const auto& history : histories_) {
        const bool followed = device && history->identity == device->name;
        if (!followed && history->address != address)
            continue;
        if (device && history->identity.empty())
            history->identity = device->name;
        if (history->address != address)
            history->address = address;
        if (history->forgotten)
            StartAfresh(*history);
        ++history->reports;
        history->points.push_back({seconds, decoded.frame.rssi});
        if (!reading.values.empty())
            history->sensorPoints.push_back({seconds, reading.values});
        AddEvents(*history, seconds, events);
        if (history->latestAdv.size() != size ||
            (size && std::memcmp(history->latestAdv.data(), adv, size) != 0)) {
            history->latestAdv.assign(adv, adv + size);
            history->latestDissection = DissectionOf(decoded);
            history->latestFacts = decoded.Facts();
            history->latestReading = reading;
            ++history->advVersion;
        }
    }
}

void AdvertiserTracker::Hold(Held& held, double seconds, int rssi, const SensorReading& reading) {
    NextSlot(held.points, held.nextPoint, kHeldPoints) = {seconds, rssi};
    if (reading.values.empty())
        return;
    SensorPoint& point = NextSlot(held.sensorPoints, held.nextSensorPoint, kHeldSensorPoints);
    point.seconds = seconds;
    point.values.assign(reading.values.begin(), reading.values.end());
}

void AdvertiserTracker::AddEvents(AdvertiserHistory& history, double seconds,
                                  const std::vector<SensorEvent>& events) {
    for (const SensorEvent& event : events) {
        if (history.events.size() == kHeldEvents)
            history.events.erase(history.events.begin());
        history.events.push_back({seconds, event});
        ++history.eventsAdded;
    }
}

void AdvertiserTracker::Forget(const std::vector<std::string>& addresses) {
    for (const std::string& address : addresses) {
        held_.erase(address);
        for (const auto& history : histories_) {
            if (history->address == address)
                history->forgotten = true;
        }
    }
}

void AdvertiserTracker::StartAfresh(AdvertiserHistory& history) {
    history.forgotten = false;
    history.reports = 0;
    history.points.clear();
    history.sensorPoints.clear();
    history.events.clear();
    history.eventsAdded = 0;
    history.latestAdv.clear();
    history.latestDissection = Dissection();
    history.latestFacts = AdvertFacts();
    history.latestReading = SensorReading();
    ++history.advVersion;
    ++history.generation;
}

void AdvertiserTrackerTap::OnReport(const FeedReport& report, const DecodedReport& decoded) {
    ++seen_;
    tracker_->OnReport(report, decoded);
}

void AdvertiserTrackerTap::OnForgotten(const std::vector<std::string>& addresses) {
    tracker_->Forget(addresses);
}

TapCounts AdvertiserTrackerTap::Counts() const {
    return {"detail windows", seen_, 0};
}

}  // namespace quorrel
