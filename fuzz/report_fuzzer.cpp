// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes as a stream of input reports through the report feed and a real
// SightingsSession: the frame reader, the advertising data parser, the reply decoder, the
// sighting table, the receive filter, the record rows and the statistics rows.
//
// The input is a sequence of records: one length byte (0 to 255 report bytes), one control
// byte, then the report's bytes. The control byte picks the filter settings, the show-packets
// and stop-receiving boxes, and now and then a Clear, so filter changes and clears happen
// between reports as they do in the window.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "feed/report_feed.h"
#include "sightings/sightings_session.h"
#include "sightings/testing/manual_clock.h"

namespace quorrel {
namespace {

constexpr size_t kLogLinesKept = 64;

FilterTexts Filter(bool enabled, std::string rssi, std::string mac, std::string macNot,
                   std::string name, std::string times, bool beaconsOnly) {
    FilterTexts texts;
    texts.enabled = enabled;
    texts.rssi = std::move(rssi);
    texts.mac = std::move(mac);
    texts.macNot = std::move(macNot);
    texts.name = std::move(name);
    texts.times = std::move(times);
    texts.beaconsOnly = beaconsOnly;
    return texts;
}

const std::array<FilterTexts, 8>& FilterChoices() {
    static const std::array<FilterTexts, 8> choices = {
        Filter(false, "-68", "", "", "", "", false),  // the window's start-up state
        Filter(true, "-68", "", "", "", "", false),
        Filter(true, "-75", "A", "", "", "2", false),
        Filter(true, "-100", "", "6B", "", "", false),
        Filter(true, "0", "", "", "Sens", "", false),
        Filter(true, "-127", "", "", "", "", true),
        Filter(true, " x ", "cd:fe", "10", "A", "-3", true),  // unreadable numbers
        Filter(true, "-2147483648", "", "", "", "2147483647", false),
    };
    return choices;
}

// Keeps the latest log lines in a ring, as the window's bounded log panel does.
class FuzzFrontend : public Frontend {
public:
    FilterTexts texts;
    bool stop = false;
    bool show = false;

    bool StopReceiving() override { return stop; }
    bool ShowPackets() override { return show; }
    const FilterTexts& ReadFilterTexts() override { return texts; }
    void LogText(const std::string& text) override { ring_[lines_++ % kLogLinesKept] = text; }
    void RaiseSightingAlarm() override {}

private:
    std::array<std::string, kLogLinesKept> ring_;
    size_t lines_ = 0;
};

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The statistics rows kept up to date report by report must equal a rebuild from the table.
void CheckStatsRows(const SightingsSession& session, const FilterTexts& texts) {
    StatsRows rebuilt;
    rebuilt.Refresh(session.table(), ReadReceiveFilter(texts), std::nullopt);
    const StatsRows& rows = session.statsRows();
    Check(rows.size() == rebuilt.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        Check(rows.RecordAt(row) < session.table().size());
        Check(rows.RecordAt(row) == rebuilt.RecordAt(row));
    }
}

}  // namespace
}  // namespace quorrel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorrel;
    // One session for the whole run, emptied for each input as the Clear button empties it:
    // building a fresh one per input costs more than the reports of a short input.
    static FuzzFrontend frontend;
    // Every reading is 137 ms after the one before.
    static ManualClock clock{1618000000000, ManualClock::Steady::kSystem, 137};
    static SightingsSession session(frontend, clock);
    static ReportFeed feed(session, [] { return frontend.stop; });
    static const SourceInfo& source = feed.Source(SourceKind::kInput, "fuzz", "");
    static int64_t arrivalUs = 1618000000000000;
    session.ClearSightings();
    session.ClearRecordRows();
    session.ClearStatsRows();
    size_t pos = 0;
    while (pos + 2 <= size) {
        const size_t length = data[pos];
        const uint8_t control = data[pos + 1];
        pos += 2;
        const size_t available = std::min(length, size - pos);
        frontend.texts = FilterChoices()[control & 7];
        frontend.show = control & 0x08;
        frontend.stop = (control & 0xF0) == 0xF0;
        if ((control & 0xF0) == 0xE0)
            session.ClearSightings();
        if ((control & 0xF0) == 0xD0)
            session.ClearRecordRows();
        // A copy of exactly the report's size, so a read past its end is caught.
        std::vector<uint8_t> report(data + pos, data + pos + available);
        FeedReport fed;
        fed.source = &source;
        fed.arrivalUs = arrivalUs += 137000;
        fed.data = report.data();
        fed.size = report.size();
        feed.Push(fed);
        pos += available;
    }
    frontend.stop = false;
    session.RefreshStatsView();
    CheckStatsRows(session, frontend.texts);
    return 0;
}
