// SPDX-License-Identifier: GPL-3.0-or-later
// What each gateway of the fleet hears of each advertiser: the latest RSSI, how often, the
// mean, when last, and the newest samples the room choice takes its median over; for an
// advertiser whose detail window is open, also a bounded series per gateway for its chart.
//
// The console takes tens of thousands of reports a second, so taking one report finds its
// advertiser and gateway by hash and by a short scan, writes into fixed rings and allocates
// nothing once the advertiser and the gateway are known.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rooms/room_state.h"

namespace quorrel {

// The gateway of a report feed source named "<gateway>/<scanner>": the part before the first
// '/'. A name without '/' is all gateway.
std::string_view GatewayOfSource(std::string_view sourceName);

struct RssiSample {
    int64_t timeUs = 0;  // Unix time in microseconds
    int32_t rssi = 0;
};

// The newest samples of one gateway for one advertiser, for the smoothing median. Thirty-two
// cover the median window of an advertiser sending up to six times a second; one sending
// faster has its median taken over its newest 32, which smooths as well.
class RecentSamples {
public:
    static constexpr size_t kCapacity = 32;

    void Push(const RssiSample& sample);
    void Clear() { size_ = 0; }
    size_t size() const { return size_; }
    // Appends the samples held to `out`, oldest first.
    void AppendTo(std::vector<RssiSample>& out) const;
    // The median RSSI of the samples later than `nowUs - windowUs` (the mean of the middle
    // two for an even count), or nothing when there are none.
    std::optional<double> Median(int64_t nowUs, int64_t windowUs) const;

private:
    std::array<RssiSample, kCapacity> samples_{};
    size_t next_ = 0;  // where the next sample goes
    size_t size_ = 0;
};

// A chart's series: the newest kCapacity samples in order, and how many were ever pushed, so
// that a chart which has shown `seen` of them can take only the new ones.
class ChartSeries {
public:
    // About ten minutes of an advertiser sending five times a second.
    static constexpr size_t kCapacity = 3000;

    ChartSeries() { samples_.reserve(kCapacity); }
    void Push(const RssiSample& sample);
    uint64_t total() const { return total_; }
    size_t size() const { return samples_.size(); }
    // The i-th held sample, oldest first.
    const RssiSample& At(size_t i) const;
    // Appends to `out` the samples pushed after the first `seen`, as far as they are held.
    void AppendSince(uint64_t seen, std::vector<RssiSample>& out) const;

private:
    std::vector<RssiSample> samples_;
    size_t oldest_ = 0;  // once full, the index of the oldest sample
    uint64_t total_ = 0;
};

using GatewayId = uint16_t;

// One gateway's hearing of one advertiser.
struct GatewayHearing {
    GatewayId gateway = 0;
    int32_t latestRssi = 0;
    uint64_t count = 0;
    int64_t rssiSum = 0;
    int64_t lastHeardUs = 0;
    RecentSamples recent;
    std::unique_ptr<ChartSeries> chart;  // only while the advertiser is watched

    double MeanRssi() const { return count ? double(rssiSum) / double(count) : 0.0; }
};

struct AdvertiserHearings {
    // "6B:CD:FE:4D:AB:10"; for a known device, its name in the devices file (see TakeKnown).
    std::string address;
    bool known = false;
    // A known device's address it was heard from last, and its latest few addresses, by
    // which Find finds it too.
    std::string latestAddress;
    std::vector<std::string> aliases;
    std::vector<GatewayHearing> gateways;  // in the order the gateways first heard it
    int64_t lastHeardUs = 0;               // by any gateway
    int watchers = 0;                      // open detail windows
    RoomState room;  // kept here so one lookup serves the report; the room choice writes it

    const GatewayHearing* Find(GatewayId gateway) const;
};

// What the detail window lists per gateway.
struct GatewaySummary {
    std::string gateway;
    int32_t latestRssi = 0;
    double meanRssi = 0;
    uint64_t count = 0;
    int64_t lastHeardUs = 0;
    bool online = true;
};

// Lives on the feed's thread, like the sighting table.
class GatewayRssiTable {
public:
    // The gateway's id, made at its first mention; ids are 0, 1, 2 ... and never reused.
    GatewayId Gateway(std::string_view name);
    std::optional<GatewayId> FindGateway(std::string_view name) const;
    const std::string& GatewayName(GatewayId id) const { return gatewayNames_[id]; }
    size_t gatewayCount() const { return gatewayNames_.size(); }
    bool IsOnline(GatewayId id) const { return online_[id]; }
    // An offline gateway's recent samples are dropped: they say nothing of where an
    // advertiser is now, and they do not count again when the gateway comes back.
    void SetOnline(GatewayId id, bool online);

    // Takes one report and returns its advertiser's hearings. A report from a gateway marked
    // offline brings it back online: it is plainly running.
    AdvertiserHearings& Take(std::string_view address, GatewayId gateway, int32_t rssi,
                             int64_t timeUs);

    // A known device's report, from `address`: its entry is keyed by `identity` (its name in
    // the devices file), so that a phone whose private address changes every quarter of an
    // hour stays one advertiser with one room. A known device's entry is bounded by the
    // devices file and is never forgotten by time.
    AdvertiserHearings& TakeKnown(std::string_view identity, std::string_view address,
                                  GatewayId gateway, int32_t rssi, int64_t timeUs);

    // By key, or by one of a known device's latest addresses: whoever opens an address
    // (a detail window, a row) finds the device it belongs to.
    const AdvertiserHearings* Find(std::string_view address) const;
    AdvertiserHearings* Find(std::string_view address);
    // By key only: an address once a known device's is no name for it here.
    AdvertiserHearings* FindKey(std::string_view key);
    // How many of a known device's addresses Find follows: the few a phone went through
    // while a window on one of them stayed open.
    static constexpr size_t kAliases = 4;
    size_t size() const { return advertisers_.size(); }
    // Every advertiser, in the order first heard (until Forget reorders them).
    const AdvertiserHearings& At(size_t i) const { return *advertisers_[i]; }
    AdvertiserHearings& At(size_t i) { return *advertisers_[i]; }

    // Starts (or ends) the per-gateway chart series of an advertiser, each beginning with the
    // recent samples held for the median; watching one not heard yet makes its entry, so its
    // first report is charted too. Calls nest.
    void Watch(std::string_view address);
    void Unwatch(std::string_view address);

    // Drops the advertisers not heard since `beforeUs`, not watched and not known: advertisers with
    // random addresses would otherwise fill the memory over days. Under a room choice,
    // RoomTracker::Forget lets them leave their rooms first.
    // Returns the addresses it dropped.
    std::vector<std::string> Forget(int64_t beforeUs);
    // Drops these advertisers, unless watched; returns those it dropped.
    std::vector<std::string> Forget(const std::vector<std::string>& addresses);

    // The gateways that heard `address`, by name.
    std::vector<GatewaySummary> Summaries(std::string_view address) const;

private:
    AdvertiserHearings& Entry(std::string_view address);
    void Hear(AdvertiserHearings& advertiser, GatewayId gateway, int32_t rssi, int64_t timeUs);
    void Alias(AdvertiserHearings& advertiser, std::string_view address);
    // Removes the advertisers `drop` says, keeping the others in order; returns their addresses.
    template <typename Drop>
    std::vector<std::string> RemoveIf(Drop drop);
    GatewayHearing& HearingOf(AdvertiserHearings& advertiser, GatewayId gateway);

    std::vector<std::string> gatewayNames_;
    std::vector<bool> online_;
    std::unordered_map<std::string, GatewayId> gatewayIds_;
    std::vector<std::unique_ptr<AdvertiserHearings>> advertisers_;
    std::unordered_map<std::string, size_t> index_;  // address -> position in advertisers_
    // A known device's latest addresses -> its key.
    std::unordered_map<std::string, std::string> aliases_;
    // The addresses watched through an alias -> the key they watch, so that Unwatch finds the
    // device after the address has left its latest few; one per open window.
    std::unordered_map<std::string, std::string> watchedAliases_;
    // Reused for every lookup by a string_view, so that a lookup allocates nothing once its
    // capacity has grown to an address's length.
    mutable std::string key_;
};

}  // namespace quorrel
