// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/console_rooms.h"

#include <QTimer>
#include <functional>
#include <unordered_map>

#include "decode/wall_clock.h"
#include "dissect/report_analysis.h"
#include "feed/report_tap.h"

namespace quorrel {

namespace {

// Gives each report of a gateway source to the tracker; the scanners of the console's own
// machine are no room's.
class RoomsTap : public ReportTap {
public:
    using Forget = std::function<void(const std::vector<std::string>&)>;
    RoomsTap(std::shared_ptr<RoomTracker> tracker, Forget forget)
        : tracker_(std::move(tracker)), forget_(std::move(forget)) {}

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override {
        // Counted before the filter, so Counts() includes the reports that are no scan or come
        // from no gateway.
        ++seen_;
        if (!decoded.IsScan() || report.source == nullptr ||
            report.source->kind != SourceKind::kGateway)
            return;
        // A known device is followed by its identity, so that its room survives its
        // address changes.
        const GatewayId gateway = GatewayOf(*report.source);
        if (const KnownDevice* device = AnalysisOf(decoded).identity())
            tracker_->TakeKnown(device->name, decoded.frame.addressText, gateway,
                                decoded.frame.rssi, report.arrivalUs);
        else
            tracker_->Take(decoded.frame.addressText, gateway, decoded.frame.rssi,
                           report.arrivalUs);
    }
    TapCounts Counts() const override { return {"rooms", seen_, 0}; }
    void OnForgotten(const std::vector<std::string>& addresses) override { forget_(addresses); }

private:
    // The gateway's id is looked up once per source: its name is a string to hash, and a
    // console takes tens of thousands of reports a second from a handful of sources.
    GatewayId GatewayOf(const SourceInfo& source) {
        // Sources are told apart by the address of their SourceInfo, not by name, so those objects
        // must stay in place while the tap is in use.
        if (&source == lastSource_)
            return lastGateway_;
        auto [it, added] = gateways_.try_emplace(&source, GatewayId{});
        // Two scanners of one gateway are two sources here, but both ask for their id under the
        // same gateway name, so their reports count for one gateway.
        if (added)
            it->second = tracker_->hearings().Gateway(GatewayOfSource(source.name));
        lastSource_ = &source;
        lastGateway_ = it->second;
        return lastGateway_;
    }

    std::shared_ptr<RoomTracker> tracker_;
    Forget forget_;
    uint64_t seen_ = 0;
    std::unordered_map<const SourceInfo*, GatewayId> gateways_;
    const SourceInfo* lastSource_ = nullptr;
    GatewayId lastGateway_ = 0;
};

}  // namespace

ConsoleRooms::ConsoleRooms(Pipeline& pipeline, ConsoleRoomsOptions options, QObject* parent)
    : QObject(parent), options_(options), tracker_(std::make_shared<RoomTracker>(options.choice)) {
    // The tap shares ownership of the tracker but reaches Forget through a plain `this`, so the
    // pipeline must not announce forgotten addresses after this object is gone.
    pipeline.Add<RoomsTap>(
        tracker_, [this](const std::vector<std::string>& addresses) { Forget(addresses); });
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &ConsoleRooms::Tick);
    timer_->start(options_.tickMs);
    // Starting from now puts the first forgetting pass a full forgetEveryUs away; from 0 it would
    // run on the first tick.
    lastForgetUs_ = NowUs();
}

ConsoleRooms::~ConsoleRooms() = default;

void ConsoleRooms::SetGatewayOnline(const std::string& gateway, bool online, int64_t timeUs) {
    tracker_->SetGatewayOnline(gateway, online, timeUs);
    // Handed over at once, so a gateway's change of state does not wait for the next tick to show
    // in the rooms.
    Hand(tracker_->TakeChanges());
}

// A handler gets the changes from here on; earlier ones are not replayed.
void ConsoleRooms::OnChanges(ChangesHandler handler) {
    handlers_.push_back(std::move(handler));
}

void ConsoleRooms::OnForgotten(ForgottenHandler handler) {
    forgottenHandlers_.push_back(std::move(handler));
}

void ConsoleRooms::Tick() {
    const int64_t nowUs = NowUs();
    std::vector<std::string> forgotten;
    if (nowUs - lastForgetUs_ >= options_.forgetEveryUs) {
        // The first argument is the oldest hearing that still counts: with the default hour and a
        // clock at 7,200 s, it is 3,600 s.
        forgotten = tracker_->Forget(nowUs - options_.forgetAfterUs, nowUs);
        lastForgetUs_ = nowUs;
    } else {
        tracker_->Tick(nowUs);
    }
    // Changes must go out before the forgotten addresses. PublishPresence clears an address's
    // retained message when it is forgotten; a room change sent after that would put one back on
    // the broker.
    Hand(tracker_->TakeChanges());
    HandForgotten(forgotten);
}

void ConsoleRooms::Forget(const std::vector<std::string>& addresses) {
    // The tracker's answer is passed on, not the list that came in, so handlers hear what the
    // tracker reports as forgotten.
    const std::vector<std::string> forgotten = tracker_->Forget(addresses, NowUs());
    Hand(tracker_->TakeChanges());
    HandForgotten(forgotten);
}

void ConsoleRooms::HandForgotten(const std::vector<std::string>& forgotten) {
    if (forgotten.empty())
        return;
    for (const ForgottenHandler& handler : forgottenHandlers_)
        handler(forgotten);
}

void ConsoleRooms::Hand(std::vector<RoomChange> changes) {
    if (changes.empty())
        return;
    // A handler must not call OnChanges from here: adding to the vector would invalidate the
    // loop's iterators.
    for (const ChangesHandler& handler : handlers_)
        handler(changes);
}

}  // namespace quorrel
