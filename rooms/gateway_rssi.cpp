// SPDX-License-Identifier: GPL-3.0-or-later
#include "rooms/gateway_rssi.h"

#include <unordered_set>

#include <algorithm>
#include <utility>

namespace quorrel {

std::string_view GatewayOfSource(std::string_view sourceName) {
    return sourceName.substr(0, sourceName.find('/'));
}

void RecentSamples::Push(const RssiSample& sample) {
    samples_[next_] = sample;
    next_ = (next_ + 1) % kCapacity;
    size_ = std::min(size_ + 1, kCapacity);
}

void RecentSamples::AppendTo(std::vector<RssiSample>& out) const {
    const size_t oldest = size_ < kCapacity ? 0 : next_;
    for (size_t i = 0; i < size_; ++i)
        out.push_back(samples_[(oldest + i) % kCapacity]);
}

std::optional<double> RecentSamples::Median(int64_t nowUs, int64_t windowUs) const {
    std::array<int32_t, kCapacity> values;
    size_t n = 0;
    for (size_t i = 0; i < size_; ++i) {
        const RssiSample& sample = samples_[i];
        if (sample.timeUs > nowUs - windowUs)
            values[n++] = sample.rssi;
    }
    if (n == 0)
        return std::nullopt;
    auto middle = values.begin() + n / 2;
    std::nth_element(values.begin(), middle, values.begin() + n);
    if (n % 2 == 1)
        return double(*middle);
    // The lower middle is the largest of the values below the upper one.
    int32_t lower = *std::max_element(values.begin(), middle);
    return (double(lower) + double(*middle)) / 2.0;
}

void ChartSeries::Push(const RssiSample& sample) {
    ++total_;
    if (samples_.size() < kCapacity) {
        samples_.push_back(sample);
        return;
    }
    samples_[oldest_] = sample;
    oldest_ = (oldest_ + 1) % kCapacity;
}

const RssiSample& ChartSeries::At(size_t i) const {
    return samples_[(oldest_ + i) % samples_.size()];
}

void ChartSeries::AppendSince(uint64_t seen, std::vector<RssiSample>& out) const {
    const uint64_t firstHeld = total_ - samples_.size();
    for (uint64_t n = std::max(seen, firstHeld); n < total_; ++n)
        out.push_back(At(size_t(n - firstHeld)));
}

const GatewayHearing* AdvertiserHearings::Find(GatewayId gateway) const {
    for (const GatewayHearing& hearing : gateways) {
        if (hearing.gateway == gateway)
            return &hearing;
    }
    return nullptr;
}

GatewayId GatewayRssiTable::Gateway(std::string_view name) {
    if (std::optional<GatewayId> id = FindGateway(name))
        return *id;
    const auto id = GatewayId(gatewayNames_.size());
    gatewayNames_.emplace_back(name);
    online_.push_back(true);
    gatewayIds_.emplace(gatewayNames_.back(), id);
    return id;
}

std::optional<GatewayId> GatewayRssiTable::FindGateway(std::string_view name) const {
    key_.assign(name);
    auto found = gatewayIds_.find(key_);
    if (found == gatewayIds_.end())
        return std::nullopt;
    return found->second;
}

void GatewayRssiTable::SetOnline(GatewayId id, bool online) {
    if (online_[id] == online)
        return;
    online_[id] = online;
    if (online)
        return;
    for (auto& advertiser : advertisers_) {
        for (GatewayHearing& hearing : advertiser->gateways) {
            if (hearing.gateway == id)
                hearing.recent.Clear();
        }
    }
}

AdvertiserHearings& GatewayRssiTable::Take(std::string_view address, GatewayId gateway,
                                           int32_t rssi, int64_t timeUs) {
    AdvertiserHearings& advertiser = Entry(address);
    Hear(advertiser, gateway, rssi, timeUs);
    return advertiser;
}

AdvertiserHearings& GatewayRssiTable::TakeKnown(std::string_view identity, std::string_view address,
                                                GatewayId gateway, int32_t rssi, int64_t timeUs) {
    AdvertiserHearings& advertiser = Entry(identity);
    advertiser.known = true;
    if (advertiser.latestAddress != address)
        Alias(advertiser, address);
    Hear(advertiser, gateway, rssi, timeUs);
    return advertiser;
}

void GatewayRssiTable::Alias(AdvertiserHearings& advertiser, std::string_view address) {
    advertiser.latestAddress.assign(address);
    auto& aliases = advertiser.aliases;
    aliases.erase(std::remove(aliases.begin(), aliases.end(), advertiser.latestAddress),
                  aliases.end());
    aliases.push_back(advertiser.latestAddress);
    if (aliases.size() > kAliases) {
        aliases_.erase(aliases.front());
        aliases.erase(aliases.begin());
    }
    aliases_[advertiser.latestAddress] = advertiser.address;
}

void GatewayRssiTable::Hear(AdvertiserHearings& advertiser, GatewayId gateway, int32_t rssi,
                            int64_t timeUs) {
    online_[gateway] = true;
    GatewayHearing& hearing = HearingOf(advertiser, gateway);
    hearing.latestRssi = rssi;
    ++hearing.count;
    hearing.rssiSum += rssi;
    hearing.lastHeardUs = timeUs;
    hearing.recent.Push({timeUs, rssi});
    if (hearing.chart)
        hearing.chart->Push({timeUs, rssi});
    advertiser.lastHeardUs = std::max(advertiser.lastHeardUs, timeUs);
}

const AdvertiserHearings* GatewayRssiTable::Find(std::string_view address) const {
    key_.assign(address);
    auto found = index_.find(key_);
    if (found != index_.end())
        return advertisers_[found->second].get();
    auto alias = aliases_.find(key_);
    if (alias == aliases_.end())
        return nullptr;
    found = index_.find(alias->second);
    return found == index_.end() ? nullptr : advertisers_[found->second].get();
}

AdvertiserHearings* GatewayRssiTable::FindKey(std::string_view key) {
    key_.assign(key);
    auto found = index_.find(key_);
    return found == index_.end() ? nullptr : advertisers_[found->second].get();
}

AdvertiserHearings* GatewayRssiTable::Find(std::string_view address) {
    return const_cast<AdvertiserHearings*>(std::as_const(*this).Find(address));
}

AdvertiserHearings& GatewayRssiTable::Entry(std::string_view address) {
    if (AdvertiserHearings* found = FindKey(address))
        return *found;
    auto advertiser = std::make_unique<AdvertiserHearings>();
    advertiser->address.assign(address);
    index_.emplace(advertiser->address, advertisers_.size());
    advertisers_.push_back(std::move(advertiser));
    return *advertisers_.back();
}

GatewayHearing& GatewayRssiTable::HearingOf(AdvertiserHearings& advertiser, GatewayId gateway) {
    for (GatewayHearing& hearing : advertiser.gateways) {
        if (hearing.gateway == gateway)
            return hearing;
    }
    GatewayHearing& hearing = advertiser.gateways.emplace_back();
    hearing.gateway = gateway;
    if (advertiser.watchers > 0)
        hearing.chart = std::make_unique<ChartSeries>();
    return hearing;
}

void GatewayRssiTable::Watch(std::string_view address) {
    AdvertiserHearings* known = Find(address);
    AdvertiserHearings& advertiser = known ? *known : Entry(address);
    if (advertiser.address != address)
        watchedAliases_[std::string(address)] = advertiser.address;
    if (advertiser.watchers++ > 0)
        return;
    // The chart starts with the samples the room choice holds: a window opened while no
    // reports come (receiving stopped) still shows what was heard last.
    std::vector<RssiSample> held;
    for (GatewayHearing& hearing : advertiser.gateways) {
        hearing.chart = std::make_unique<ChartSeries>();
        held.clear();
        hearing.recent.AppendTo(held);
        for (const RssiSample& sample : held)
            hearing.chart->Push(sample);
    }
}

void GatewayRssiTable::Unwatch(std::string_view address) {
    AdvertiserHearings* advertiser = Find(address);
    if (auto watched = watchedAliases_.find(std::string(address));
        watched != watchedAliases_.end()) {
        advertiser = FindKey(watched->second);
        watchedAliases_.erase(watched);
    }
    if (!advertiser || advertiser->watchers == 0 || --advertiser->watchers > 0)
        return;
    for (GatewayHearing& hearing : advertiser->gateways)
        hearing.chart.reset();
}

template <typename Drop>
std::vector<std::string> GatewayRssiTable::RemoveIf(Drop drop) {
    std::vector<std::string> forgotten;
    auto dropped = [this, &drop,
                    &forgotten](const std::unique_ptr<AdvertiserHearings>& advertiser) {
        const bool gone = advertiser->watchers == 0 && drop(*advertiser);
        if (gone) {
            forgotten.push_back(advertiser->address);
            for (const std::string& alias : advertiser->aliases)
                aliases_.erase(alias);
        }
        return gone;
    };
    advertisers_.erase(std::remove_if(advertisers_.begin(), advertisers_.end(), dropped),
                       advertisers_.end());
    if (forgotten.empty())
        return forgotten;
    index_.clear();
    for (size_t i = 0; i < advertisers_.size(); ++i)
        index_.emplace(advertisers_[i]->address, i);
    return forgotten;
}

std::vector<std::string> GatewayRssiTable::Forget(int64_t beforeUs) {
    return RemoveIf([beforeUs](const AdvertiserHearings& advertiser) {
        return !advertiser.known && advertiser.lastHeardUs < beforeUs;
    });
}

std::vector<std::string> GatewayRssiTable::Forget(const std::vector<std::string>& addresses) {
    std::unordered_set<std::string_view> leaving(addresses.begin(), addresses.end());
    return RemoveIf([&leaving](const AdvertiserHearings& advertiser) {
        return leaving.count(advertiser.address) > 0;
    });
}

std::vector<GatewaySummary> GatewayRssiTable::Summaries(std::string_view address) const {
    std::vector<GatewaySummary> summaries;
    const AdvertiserHearings* advertiser = Find(address);
    if (!advertiser)
        return summaries;
    for (const GatewayHearing& hearing : advertiser->gateways) {
        summaries.push_back({GatewayName(hearing.gateway), hearing.latestRssi, hearing.MeanRssi(),
                             hearing.count, hearing.lastHeardUs, IsOnline(hearing.gateway)});
    }
    std::sort(
        summaries.begin(), summaries.end(),
        [](const GatewaySummary& a, const GatewaySummary& b) { return a.gateway < b.gateway; });
    return summaries;
}

}  // namespace quorrel
