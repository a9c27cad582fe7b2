// SPDX-License-Identifier: GPL-3.0-or-later
// What the consumers of the report feed make of one scan report's advertising data, made
// once, on the first consumer's asking, and shared by every later one: today the dissection
// (the tree of AD structures and fields); a sensor's reading is to hang here the same way.
//
// The feed owns one ReportAnalysis, lends it to each report it decodes and forgets its
// products before the next report, so that asking costs no allocation once its vectors have
// grown, and a report no consumer asks about costs nothing. Everything here runs on the
// feed's thread: the taps' OnReport calls run there one after the other, and a tap that works
// on another thread copies what it needs before it hands the report over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decode/decoded_report.h"
#include "dissect/dissection.h"

namespace quorrel {

class ReportAnalysis {
public:
    // Binds the analysis to `report` and forgets what was made of the report before.
    void Reset(const DecodedReport& report) {
        report_ = &report;
        dissected_ = false;
    }

    // The dissection of the report's advertising data, made on the first call. Empty for a
    // reply.
    const Dissection& dissection();

    // A second product hangs here the same way: a sensor's reading, say, as a member and a
    // flag that Reset clears, made on first asking by DecodeSensor from dissection(), the
    // report's address and the keys the feed's owner gives the analysis once.

private:
    const DecodedReport* report_ = nullptr;
    bool dissected_ = false;
    Dissection dissection_;
};

// The analysis of `report`: the one lent to it, or, for a report decoded without one (a test,
// a tool), one of its own made on first use.
ReportAnalysis& AnalysisOf(const DecodedReport& report);

// Shorthand for AnalysisOf(report).dissection().
inline const Dissection& DissectionOf(const DecodedReport& report) {
    return AnalysisOf(report).dissection();
}

}  // namespace quorrel
