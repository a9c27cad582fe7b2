// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/fleet_feeder.h"

#include "decode/wall_clock.h"

namespace quorrel {

std::string GatewaySourceName(const std::string& gateway, const std::string& scanner) {
    return scanner.empty() ? gateway : gateway + "/" + scanner;
}

FleetFeeder::FleetFeeder(ReportFeed& feed, Log log) : feed_(feed), log_(std::move(log)) {}

void FleetFeeder::Apply(const FleetEvent* events, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const FleetEvent& event = events[i];
        switch (event.kind) {
            case FleetEvent::Kind::kReport: {
                FeedReport report;
                report.source = &SourceOf(event.gateway, event.scanner);
                report.arrivalUs = event.arrivalUs;
                report.reportId = event.reportId;
                report.data = reinterpret_cast<const uint8_t*>(event.bytes.data());
                report.size = event.bytes.size();
                feed_.Push(report);
                Heard(event.gateway);
                break;
            }
            case FleetEvent::Kind::kBatch:
                ApplyBatch(event);
                break;
            case FleetEvent::Kind::kGatewayOnline:
                SetOnline(event.gateway, true);
                break;
            case FleetEvent::Kind::kGatewayOffline:
                SetOnline(event.gateway, false);
                break;
            case FleetEvent::Kind::kNote:
                if (log_)
                    log_(event.bytes);
                break;
        }
    }
}

// The batch's scanners are looked up once, not once per report.
void FleetFeeder::ApplyBatch(const FleetEvent& event) {
    batchSources_.clear();
    for (const std::string& scanner : event.batch.sources)
        batchSources_.push_back(&SourceOf(event.gateway, scanner));
    const auto* payload = reinterpret_cast<const uint8_t*>(event.bytes.data());
    for (const RawReportRef& ref : event.batch.reports) {
        FeedReport report;
        report.source = batchSources_[ref.source];
        report.arrivalUs = ref.arrivalUs;
        report.reportId = ref.reportId;
        report.data = payload + ref.offset;
        report.size = ref.size;
        feed_.Push(report);
    }
    if (!event.batch.reports.empty())
        Heard(event.gateway);
}

// A gateway that sends reports is there, whatever its state message said.
void FleetFeeder::Heard(const std::string& gateway) {
    if (gateways_.find(gateway) == gateways_.end())
        gateways_[gateway] = true;
}

const SourceInfo& FleetFeeder::SourceOf(const std::string& gateway, const std::string& scanner) {
    std::string name = GatewaySourceName(gateway, scanner);
    auto found = sources_.find(name);
    if (found != sources_.end())
        return *found->second;
    const SourceInfo& made = feed_.Source(SourceKind::kGateway, name, "mqtt:" + name);
    sources_.emplace(std::move(name), &made);
    return made;
}

void FleetFeeder::SetOnline(const std::string& gateway, bool online) {
    auto [it, added] = gateways_.try_emplace(gateway, online);
    if (!added && it->second == online)
        return;
    it->second = online;
    if (log_)
        log_((online ? "网关上线: " : "网关离线: ") + gateway);
    if (gatewayState_)
        gatewayState_(gateway, online, NowUs());
}

}  // namespace quorrel
