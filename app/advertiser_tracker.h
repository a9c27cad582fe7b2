// SPDX-License-Identifier: GPL-3.0-or-later
// Follows the advertisers whose detail windows are open: every report's time and RSSI and
// the latest advertising data. It also keeps, for every advertiser heard, its latest
// advertising data and its newest reports' times, RSSI and sensor values (a bounded few), so
// that a window opened while reports are stopped, or after a replay has ended, shows the
// advert and charts those reports at once instead of waiting for the next report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "decode/advert_facts.h"
#include "dissect/dissection.h"
#include "dissect/sensors/sensor_events.h"
#include "dissect/sensors/sensor_reading.h"
#include "feed/report_tap.h"

namespace quorrel {

struct RssiPoint {
    // The report's own time, Unix seconds: a live report's arrival stamp, a replayed report's
    // time in the capture (whatever the replay's speed).
    double seconds = 0;
    int rssi = 0;
};

// The values of one report's sensor reading, at the report's time as the RSSI points count it.
struct SensorPoint {
    double seconds = 0;
    std::vector<SensorValue> values;
};

// One event of a sensor (a press, a counter that moved), at its report's time.
struct EventPoint {
    double seconds = 0;
    SensorEvent event;
};

struct AdvertiserHistory {
    std::string address;  // "6B:CD:FE:4D:AB:10"
    // The known device the history follows (the name of its section in the devices file):
    // reports of any of its addresses feed it, and `address` is the latest one's. Empty for
    // an advertiser of no known device, which is followed by its address alone.
    std::string identity;
    uint64_t reports = 0;            // since the history began
    std::vector<RssiPoint> points;   // one per report, in arrival order
    std::vector<uint8_t> latestAdv;  // the advertising data of the latest report
    Dissection latestDissection;     // the tree of latestAdv, as the feed's taps share it
    AdvertFacts latestFacts;         // the facts of latestAdv, as every reader has them
    SensorReading latestReading;     // what latestAdv says as a sensor's
    uint64_t advVersion = 0;         // grows whenever latestAdv's bytes change
    // One per report whose advert a sensor decoder read values from, in arrival order.
    std::vector<SensorPoint> sensorPoints;
    // The newest events, oldest first, at most AdvertiserTracker::kHeldEvents; eventsAdded
    // counts every one since the history began, so that a window tells the new ones.
    std::vector<EventPoint> events;
    uint64_t eventsAdded = 0;
    // The advertiser left the sighting table, unheard for the time the program forgets
    // after: the history keeps what it had until the advertiser is heard again, and then
    // starts afresh with that report.
    bool forgotten = false;
    uint64_t generation = 0;  // grows whenever the history starts afresh
};

// Lives on the feed's thread (the GUI thread): the windows read the histories there too.
class ReportFeed;

class AdvertiserTracker {
public:
    // A history begun from an advert heard before is read with the keys of `feed`, which
    // reads every later one; without a feed, encrypted adverts give no values then.
    explicit AdvertiserTracker(const ReportFeed* feed = nullptr) : feed_(feed) {}

    // Starts a history of `address` and returns it; it stays at that address until
    // Unwatch, or follows the known device the address's latest report came from. It begins
    // with the advertiser's latest advert when one was heard before.
    AdvertiserHistory& Watch(const std::string& address);
    // The known device whose reports now feed `history` too (a window opened on a device of
    // the devices file, whatever its address).
    void Follow(AdvertiserHistory& history, const std::string& identity);
    // The known device the latest report of `address` came from; empty for none.
    std::string IdentityOf(const std::string& address) const;
    void Unwatch(const AdvertiserHistory& history);
    size_t watched() const { return histories_.size(); }

    void OnReport(const FeedReport& report, const DecodedReport& decoded);
    // The advertisers left the sighting table: their latest adverts go, and the histories
    // watching them start afresh when they come back.
    void Forget(const std::vector<std::string>& addresses);
    // The advertisers whose latest advert is kept, for the tests.
    size_t known() const { return held_.size(); }

    // What the history's latest advert says as a sensor.
    const SensorReading& LatestReading(const AdvertiserHistory& history) const {
        return history.latestReading;
    }

    // The newest reports' points kept of each advertiser, for a window opened later: a
    // couple of kilobytes for an advertiser heard often (a beacon's last half minute or so),
    // a few more for a sensor's values (its last minutes).
    static constexpr size_t kHeldPoints = 128;
    static constexpr size_t kHeldSensorPoints = 32;
    static constexpr size_t kHeldEvents = 20;

private:
    // What is kept of an advertiser no window may be watching: rings of its newest points.
    struct Held {
        std::vector<uint8_t> adv;  // the latest report's advertising data
        std::string identity;      // the known device that sent it, if any
        std::vector<RssiPoint> points;
        size_t nextPoint = 0;  // where the next point goes once the ring is full
        std::vector<SensorPoint> sensorPoints;
        size_t nextSensorPoint = 0;
        std::vector<EventPoint> events;
        size_t nextEvent = 0;
    };

    void StartAfresh(AdvertiserHistory& history);
    static void Hold(Held& held, double seconds, int rssi, const SensorReading& reading);
    static void AddEvents(AdvertiserHistory& history, double seconds,
                          const std::vector<SensorEvent>& events);

    const ReportFeed* feed_;
    std::vector<std::unique_ptr<AdvertiserHistory>> histories_;
    std::unordered_map<std::string, Held> held_;  // by address
};

// The tracker as a tap of the pipeline. The pipeline and the windows share the tracker, so
// neither needs to outlive the other.
class AdvertiserTrackerTap : public ReportTap {
public:
    explicit AdvertiserTrackerTap(std::shared_ptr<AdvertiserTracker> tracker)
        : tracker_(std::move(tracker)) {}
    void OnReport(const FeedReport& report, const DecodedReport& decoded) override;
    void OnForgotten(const std::vector<std::string>& addresses) override;
    TapCounts Counts() const override;

private:
    std::shared_ptr<AdvertiserTracker> tracker_;
    uint64_t seen_ = 0;
};

}  // namespace quorrel
