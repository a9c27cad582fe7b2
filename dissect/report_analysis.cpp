// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/report_analysis.h"

#include <memory>

#include "dissect/ad_dissector.h"

namespace quorrel {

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

ReportAnalysis& AnalysisOf(const DecodedReport& report) {
    if (!report.analysis) {
        report.ownAnalysis = std::make_shared<ReportAnalysis>();
        report.ownAnalysis->Reset(report);
        report.analysis = report.ownAnalysis.get();
    }
    return *report.analysis;
}

}  // namespace quorrel
