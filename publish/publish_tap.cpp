// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/publish_tap.h"

#include <cstring>

#include "decode/decoded_report.h"
#include "dissect/report_analysis.h"
#include "known/known_devices_file.h"

namespace quorrel {

namespace {

// Turns what the feed lends for one call into copies the publishing thread can own. Each report
// goes out raw if that option is on, and a scan report also goes out decoded, joined with its
// advertiser's table record and sensor reading. The publisher starts with the tap and stops with
// it.
std::string FieldText(const char* field, size_t size) {
    // A name that fills its whole array has no terminating zero, so the search stops at the
    // array's size.
    return std::string(field, strnlen(field, size));
}

// The scanner as the device list shows it: two scanners of one model differ by their path.
std::string RawSourceName(const SourceInfo* source) {
    if (!source)
        return "input";
    return source->path.empty() ? source->name : source->name + " (" + source->path + ")";
}

RawReport RawCopy(const FeedReport& report) {
    RawReport copy;
    copy.source = RawSourceName(report.source);
    copy.arrivalUs = report.arrivalUs;
    copy.reportId = report.reportId;
    copy.bytes.assign(reinterpret_cast<const char*>(report.data), report.size);
    return copy;
}

}  // namespace

AdvertiserReport PublishedCopy(const FeedReport& report, const DecodedReport& decoded,
                               const SightingTable& table) {
    AdvertiserReport copy;
    copy.address = decoded.frame.addressText;
    copy.rssi = decoded.frame.rssi;
    copy.arrivalUs = report.arrivalUs;
    copy.advData.assign(reinterpret_cast<const char*>(decoded.AdvData()), decoded.AdvDataSize());
    // Read here, on the feed's thread, from the analysis every tap shares: the publishing
    // thread gets the fields with the copy and walks nothing again.
    copy.fields = ReadAdFields(decoded.Facts(), decoded.AdvData());
    // An advertiser without a record keeps the copy's default name, remark and count.
    if (std::optional<size_t> index = table.Find(copy.address)) {
        const SightingRecord& record = table[*index];
        copy.knownName = FieldText(record.name, sizeof record.name);
        copy.remark = FieldText(record.remark, sizeof record.remark);
        copy.count = record.count;
    }
    const SensorReading& reading = SensorReadingOf(decoded);
    copy.brand = reading.brand;
    copy.model = reading.model;
    copy.values = reading.values;
    copy.wrongKey = reading.wrongKey;
    copy.events = SensorEventsOf(decoded);
    if (const KnownDevice* identity = AnalysisOf(decoded).identity())
        copy.identity = identity->name;
    // The path alone when there is one, unlike the raw copy's "name (path)".
    if (report.source)
        copy.scanner = report.source->path.empty() ? report.source->name : report.source->path;
    return copy;
}

PublishTap::PublishTap(const PublishOptions& options, const SightingTable& table)
    : table_(table), raw_(options.raw), publisher_(std::make_unique<Publisher>(options)) {
    // Before this call the publisher refuses and counts as dropped whatever is submitted.
    publisher_->Start();
}

PublishTap::~PublishTap() {
    publisher_->Stop();
}

void PublishTap::OnReport(const FeedReport& report, const DecodedReport& decoded) {
    // Comes before the scan check, so reports of other kinds reach the raw batches too.
    if (raw_)
        publisher_->SubmitRaw(RawCopy(report));
    if (!decoded.IsScan())
        return;
    ++seen_;
    // A full queue refuses the copy without waiting; the publisher counts the loss itself.
    publisher_->Submit(PublishedCopy(report, decoded, table_));
}

void PublishTap::OnForgotten(const std::vector<std::string>& addresses) {
    // The worker handles these after the reports taken in the same batch, so an earlier queued
    // report cannot bring the state back.
    publisher_->Forget(addresses);
}

TapCounts PublishTap::Counts() const {
    uint64_t dropped = publisher_->Status().reportsDropped;
    return {"MQTT publishing", seen_ - dropped, dropped};
}

}  // namespace quorrel
