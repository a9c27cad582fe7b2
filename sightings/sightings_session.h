// SPDX-License-Identifier: GPL-3.0-or-later
// Everything learned since start-up or the last Clear (the sighting table, the record rows
// and the statistics rows), fed by the report feed through the ReportSink calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decode/decoded_report.h"
#include "decode/report_sink.h"
#include "sightings/forgetting_clock.h"
#include "sightings/receive_filter.h"
#include "sightings/record_log.h"
#include "sightings/regional_settings.h"
#include "sightings/sighting_table.h"
#include "sightings/stats_rows.h"

namespace quorrel {

// The side that shows the data: the window, the command line, a test or a benchmark.
class Frontend {
public:
    virtual ~Frontend() = default;
    virtual bool StopReceiving() = 0;  // chkstoprev
    virtual bool ShowPackets() = 0;    // chkshowpkg
    // The filter controls as they stand now; read afresh for every report.
    virtual const FilterTexts& ReadFilterTexts() = 0;
    virtual void LogText(const std::string& text) = 0;
    // Whether LogText shows anything; a side without a log spares the decoding its texts.
    virtual bool WantsLog() { return true; }
    virtual void RaiseSightingAlarm() = 0;
    // Empties the log (the device commands do before they write); nothing to do without one.
    virtual void ClearMemo() {}
};

// Unix time in milliseconds; a fake one drives the tests and the command line's '@' lines.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowMs() = 0;
    // The same time in microseconds, as the scanners' reports are stamped; called from their
    // reader threads as well.
    virtual int64_t NowUs() { return NowMs() * 1000; }
    // A clock that only moves forward, in microseconds from any start: the time between
    // reports, whatever the wall clock does meanwhile.
    virtual int64_t SteadyUs();
};

class SystemClock : public Clock {
public:
    int64_t NowMs() override;
    int64_t NowUs() override;
};

class SightingsSession : public ReportSink {
public:
    SightingsSession(Frontend& frontend, Clock& clock);
    // Works on a table that the caller owns (the program's one SightingList).
    SightingsSession(Frontend& frontend, Clock& clock, SightingTable& table);

    // Takes one decoded report that arrived at `arrivalMs` (Unix milliseconds): its sighting,
    // record row, name, remark and reply line carry that time rather than the clock's.
    void ApplyReport(const DecodedReport& report, int64_t arrivalMs);

    // ReportSink
    bool ShowPackets() override { return frontend_.ShowPackets(); }
    void LogText(const std::string& text) override { frontend_.LogText(text); }
    bool WantsLogText() override { return frontend_.WantsLog(); }
    std::string NowText() override;
    void RecordSighting(const std::string& address, int32_t rssi) override;
    void AddRecordRow(const std::string& address, int32_t rssi) override;
    void SetSightingName(const std::string& address, std::string_view name) override;
    void SetSightingRemark(const std::string& address, const std::string& remark) override;
    void RefreshStatsView() override;

    // Forgetting: the time, in microseconds, that the latest report counted as heard, and
    // the time now on the same clock (see ForgettingClock).
    int64_t lastHeardUs() const { return lastHeardUs_; }
    int64_t ForgettingNowUs();
    // Whether anything is forgotten: only then is the time a report counts as heard taken
    // from the forgetting clock (see ForgettingClock), which reads the clocks for every report.
    void SetForgetting(bool on) { forgetting_ = on; }
    // Removes from the table every advertiser last heard before `beforeUs` and rebuilds the
    // statistics rows over what is left; returns the addresses removed.
    std::vector<std::string> ForgetHeardBefore(int64_t beforeUs);

    // Keeps at most `rows` record rows, the newest (RecordLog::kKeepAll: every one; 0: none).
    void SetRecordCapacity(size_t rows) { records_.SetCapacity(rows); }

    // Empties the table, and with it the statistics rows that point into it.
    void ClearSightings();
    void ClearRecordRows();
    void ClearStatsRows();

    const SightingTable& table() const { return table_; }
    const RecordLog& records() const { return records_; }
    const StatsRows& statsRows() const { return stats_; }
    void SetStatsListener(StatsRowsListener* listener) { stats_.SetListener(listener); }

    const RegionalSettings& regional() const { return regional_; }
    void SetRegional(const RegionalSettings& regional) { regional_ = regional; }

private:
    const ReceiveFilter& CurrentFilter();
    // The arrival time of the report being applied, or the clock's time.
    int64_t NowMs() { return reportTimeMs_ ? *reportTimeMs_ : clock_.NowMs(); }

    Frontend& frontend_;
    Clock& clock_;
    RegionalSettings regional_;
    SightingTable ownTable_;
    SightingTable& table_;
    RecordLog records_;
    StatsRows stats_;
    std::optional<size_t> touched_;  // the record the current report touched
    std::optional<int64_t> reportTimeMs_;
    ForgettingClock forgettingClock_;
    int64_t lastHeardUs_ = 0;
    bool forgetting_ = false;

    // The filter is parsed again only when its texts change.
    FilterTexts lastTexts_;
    ReceiveFilter lastFilter_;
    bool haveFilter_ = false;
};

}  // namespace quorrel
