// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/report_analysis.h"

#include <memory>

#include "dissect/ad_dissector.h"

namespace quorrel {

namespace {

const AdvertFacts kNoFacts{};

}  // namespace

const AdvertFacts& ReportAnalysis::facts() const {
    return report_ ? report_->Facts() : kNoFacts;
}

const SensorReading& ReportAnalysis::sensor() {
    if (!sensorRead_) {
        sensorRead_ = true;
        if (report_ && report_->IsScan()) {
            sensors_.Read(report_->AdvData(), report_->AdvDataSize(), report_->Facts(),
                          report_->frame.addressText);
        } else {
            // A reply is no advert: its reading is the empty one, read from no bytes.
            sensors_.Read(nullptr, 0, kNoFacts, std::string_view());
        }
    }
    return sensors_.reading();
}

const std::vector<SensorEvent>& ReportAnalysis::events() {
    if (!eventsRead_) {
        eventsRead_ = true;
        const SensorReading& reading = sensor();
        const std::string_view address =
            report_ && report_->IsScan() ? std::string_view(report_->frame.addressText) : "";
        newEvents_ = &events_.Observe(address, reading);
    }
    return *newEvents_;
}

const Dissection& ReportAnalysis::dissection() {
    if (!dissected_) {
        dissected_ = true;
        if (report_)
            DissectAdvData(report_->AdvData(), report_->AdvDataSize(), dissection_);
        else
            dissection_.Clear();
    }
    return dissection_;
}

const KnownDevice* ReportAnalysis::identity() {
    if (!identified_) {
        identified_ = true;
        identity_ = nullptr;
        if (known_ && !known_->Empty() && report_ && report_->IsScan()) {
            const std::optional<size_t> device =
                known_->Identify(report_->frame.addressText, report_->AdvData(), report_->Facts());
            if (device)
                identity_ = &known_->devices()[*device];
        }
    }
    return identity_;
}

ReportAnalysis& AnalysisOf(const DecodedReport& report) {
    if (!report.analysis) {
        report.ownAnalysis = std::make_shared<ReportAnalysis>();
        report.ownAnalysis->Reset(report);
        report.analysis = report.ownAnalysis.get();
    }
    return *report.analysis;
}

}  // namespace quorrel
