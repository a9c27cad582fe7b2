// SPDX-License-Identifier: GPL-3.0-or-later
// The one way in for every report of every source: the HID scanners (whichever route they
// take), replayed captures, the computer's adapter and the command line's input lines. Each
// report is decoded once; the session (table, views, log) takes it first, then every tap.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "dissect/report_analysis.h"
#include "feed/feed_report.h"
#include "feed/report_tap.h"
#include "feed/source_info.h"
#include "sightings/sightings_session.h"

namespace quorrel {

class ReportFeed {
public:
    // `stopReceiving` is asked once per report, before anything else: while it says yes,
    // reports are dropped, not held back, for the session and the taps alike.
    ReportFeed(SightingsSession& session, std::function<bool()> stopReceiving);

    ReportFeed(const ReportFeed&) = delete;
    ReportFeed& operator=(const ReportFeed&) = delete;

    // The source of that kind and path, made on first use; the same object every later time.
    const SourceInfo& Source(SourceKind kind, const std::string& name, const std::string& path);
    const std::deque<SourceInfo>& sources() const { return sources_; }

    // Takes one report; called on the thread the session lives on.
    void Push(const FeedReport& report);

    // The tap sees every report taken after this call. The caller keeps it alive until it
    // is removed or the feed goes.
    void AddTap(ReportTap* tap);
    void RemoveTap(ReportTap* tap);
    std::vector<TapCounts> Counts() const;

    // The program's one keyring for encrypted sensors: every report's sensor reading, which
    // all taps share, is made with it. None (encrypted adverts give no values) until set.
    void SetSensorKeys(std::shared_ptr<SensorKeyring> keyring) {
        analysis_.SetKeyring(std::move(keyring));
    }
    const std::shared_ptr<SensorKeyring>& sensorKeys() const { return analysis_.keyring(); }

    // The program's known devices: every report's identity, which all taps share, is found
    // among them. None until set.
    void SetKnownDevices(std::shared_ptr<KnownDeviceRegister> known) {
        analysis_.SetKnownDevices(std::move(known));
    }
    const std::shared_ptr<KnownDeviceRegister>& knownDevices() const {
        return analysis_.knownDevices();
    }

    uint64_t taken() const { return taken_; }
    uint64_t stopped() const { return stopped_; }  // dropped while receiving was stopped

    // Advertisers unheard for `seconds` leave the table and every tap (0: none ever do).
    // Forgetting goes by the reports' own times (see ForgettingClock), looked at after a
    // report when the last look is a sweep interval old, and by ForgetUnheard between reports.
    void SetForgetAfter(int64_t seconds);
    int64_t forgetAfterSeconds() const { return forgetAfterUs_ / 1'000'000; }
    // Forgets now what is due; the program's timer calls it, so that advertisers leave also
    // while no report comes.
    void ForgetUnheard();
    uint64_t forgotten() const { return forgotten_; }

private:
    SightingsSession& session_;
    std::function<bool()> stopReceiving_;
    std::deque<SourceInfo> sources_;  // a deque never moves what it holds
    std::unordered_map<std::string, const SourceInfo*> sourceByKey_;
    std::vector<ReportTap*> taps_;
    // Lent to every report in turn: the session and the taps share one analysis of it, each
    // of its products made when the first asks.
    ReportAnalysis analysis_;
    uint64_t taken_ = 0;
    uint64_t stopped_ = 0;

    // Forgetting: the time after which an advertiser goes, how often the table is walked
    // for it, and when next.
    void ForgetAt(int64_t nowUs);
    int64_t forgetAfterUs_ = 0;
    int64_t sweepEveryUs_ = 0;
    int64_t nextSweepUs_ = 0;
    uint64_t forgotten_ = 0;
};

}  // namespace quorrel
