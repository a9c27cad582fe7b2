// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/publish_tap.h"

#include <cstring>

#include "decode/decoded_report.h"

namespace quorrel {

namespace {

std::string FieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

}  // namespace

PublishTap::PublishTap(const PublishOptions& options, const SightingTable& table)
    : table_(table), publisher_(std::make_unique<Publisher>(options)) {
    std::string problem;
    keys_ = LoadDefaultSensorKeys(problem);
    publisher_->Start();
    if (!problem.empty())
        publisher_->Tell(QString::fromStdString(problem));
}

PublishTap::~PublishTap() {
    publisher_->Stop();
}

void PublishTap::OnReport(const FeedReport& report, const DecodedReport& decoded) {
    if (!decoded.IsScan())
        return;
    ++seen_;
    AdvertiserReport copy;
    copy.address = decoded.frame.addressText;
    copy.rssi = decoded.frame.rssi;
    copy.arrivalUs = report.arrivalUs;
    copy.advData.assign(reinterpret_cast<const char*>(decoded.AdvData()), decoded.AdvDataSize());
    if (std::optional<size_t> index = table_.Find(copy.address)) {
        const SightingRecord& record = table_[*index];
        copy.knownName = FieldText(record.name, sizeof record.name);
        copy.remark = FieldText(record.remark, sizeof record.remark);
        copy.count = record.count;
    }
    const SensorReading& reading = sensors_.Read(decoded);
    copy.brand = reading.brand;
    copy.model = reading.model;
    copy.values = reading.values;
    copy.wrongKey = reading.wrongKey;
    if (report.source)
        copy.scanner = report.source->path.empty() ? report.source->name : report.source->path;
    publisher_->Submit(std::move(copy));
}

TapCounts PublishTap::Counts() const {
    uint64_t dropped = publisher_->Status().reportsDropped;
    return {"MQTT publishing", seen_ - dropped, dropped};
}

}  // namespace quorrel
