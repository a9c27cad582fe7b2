// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/service_figures.h"

#include <cmath>

#include "publish/json_text.h"
#include "rooms/presence_messages.h"

namespace quorrel {

namespace {

// A tenth of a report per second is as fine as a rate over a minute means anything.
double Tenths(double value) {
    return std::round(value * 10) / 10;
}

std::string QueueJson(const QueueFigures& queue) {
    return JsonObjectWriter()
        .Integer("depth", int64_t(queue.depth))
        .Integer("bound", int64_t(queue.bound))
        .Integer("dropped", int64_t(queue.dropped))
        .Finish();
}

std::string QueuesJson(const std::vector<QueueFigures>& queues) {
    JsonObjectWriter json;
    for (const QueueFigures& queue : queues)
        json.Raw(queue.name, QueueJson(queue));
    return json.Finish();
}

std::string FleetJson(const FleetFigures& fleet) {
    const FleetCounts& counts = fleet.counts;
    return JsonObjectWriter()
        .Integer("gateways", int64_t(fleet.gateways))
        .Integer("gateways_online", int64_t(fleet.gatewaysOnline))
        .Integer("batches", int64_t(counts.batches))
        .Integer("raw_reports", int64_t(counts.rawReports))
        .Integer("json_messages", int64_t(counts.jsonMessages))
        .Integer("json_skipped", int64_t(counts.jsonSkipped))
        .Integer("bad_messages", int64_t(counts.badMessages))
        .Integer("batches_repeated", int64_t(counts.batchesRepeated))
        .Integer("notes_dropped", int64_t(counts.notesDropped))
        .Finish();
}

}  // namespace

std::string ServiceFiguresJson(const ServiceFigures& figures) {
    JsonObjectWriter json;
    json.Text("time", IsoUtcText(figures.timeUs))
        .Integer("uptime", figures.uptimeSeconds)
        .Integer("reports", int64_t(figures.reports))
        .Number("reports_per_s", Tenths(figures.reportsPerSecond))
        .Integer("advertisers", int64_t(figures.advertisers))
        .Integer("records", int64_t(figures.records));
    if (figures.residentBytes)
        json.Integer("rss", int64_t(*figures.residentBytes));
    json.Raw("queues", QueuesJson(figures.queues));
    if (figures.fleet)
        json.Raw("fleet", FleetJson(*figures.fleet));
    return json.Finish();
}

std::string ServiceFiguresLine(const ServiceFigures& figures) {
    // Written with a '.' whatever the locale, as the JSON is: the line ends up in a journal
    // that is read and searched on other machines.
    std::string line = JsonNumber(Tenths(figures.reportsPerSecond)) + " reports/s, " +
                       std::to_string(figures.advertisers) + " advertisers, " +
                       std::to_string(figures.records) + " records";
    if (figures.residentBytes)
        line += ", " + JsonNumber(Tenths(double(*figures.residentBytes) / 1e6)) + " MB";
    // A queue that dropped is what someone looking at the service wants to know first.
    std::string drops;
    for (const QueueFigures& queue : figures.queues) {
        if (queue.dropped > 0)
            drops += (drops.empty() ? "; " : ", ") + std::to_string(queue.dropped) +
                     " dropped by " + queue.name;
    }
    return line + drops;
}

}  // namespace quorrel
