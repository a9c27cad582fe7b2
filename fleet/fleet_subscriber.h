// SPDX-License-Identifier: GPL-3.0-or-later
// The console's link to the broker: subscribes to every gateway's raw batches, BTtoMQTT
// messages, raw mark and state, and turns them into events for the feed's thread.
//
// libmosquitto runs on a network thread of its own (its threaded loop, which also reconnects
// with a growing pause), so nothing here waits on the feed's thread. Each message is read on
// that thread; the events wait in a bounded inbox, and `wake` is called whenever the inbox
// turns from empty to not empty, so that the feed's side takes everything at once.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fleet/fleet_options.h"
#include "publish/mosquitto_handle.h"
#include "publish/raw_report_batch.h"

struct mosquitto;
struct mosquitto_message;

namespace quorrel {

// A raw batch stays one event with its payload, read in place: a fleet's tens of thousands
// of reports a second then cost no allocation each on either thread.
struct FleetEvent {
    enum class Kind { kReport, kBatch, kGatewayOnline, kGatewayOffline, kNote };
    Kind kind = Kind::kReport;
    std::string gateway;
    std::string scanner;  // the gateway's scanner; empty for reports rebuilt from JSON
    int64_t arrivalUs = 0;
    uint8_t reportId = 0;
    std::string bytes;    // a report's bytes after its ID; a batch's payload; a note's text
    RawBatchIndex batch;  // a batch's scanners and reports

    // The reports this event brings to the feed.
    size_t ReportCount() const {
        return kind == Kind::kBatch ? batch.reports.size() : kind == Kind::kReport ? 1 : 0;
    }
};

struct FleetCounts {
    uint64_t batches = 0;          // raw batches read
    uint64_t rawReports = 0;       // reports in them
    uint64_t jsonMessages = 0;     // BTtoMQTT messages taken
    uint64_t jsonSkipped = 0;      // BTtoMQTT messages of raw gateways, or of gateways not chosen
    uint64_t badMessages = 0;      // batches or JSON that could not be read
    uint64_t batchesRepeated = 0;  // batches received again and taken once (see ReadBatch)
    uint64_t eventsDropped = 0;    // reports beyond the inbox's bound
    uint64_t notesDropped = 0;     // gateway states and log notes beyond it
};

// What the console had to drop, as the user reads it ("1200 of the fleet's reports dropped:
// the console fell behind"); empty when nothing was.
std::string FleetDropsText(const FleetCounts& counts);

class FleetSubscriber {
public:
    using Wake = std::function<void()>;

    FleetSubscriber(const FleetOptions& options, Wake wake);
    ~FleetSubscriber();
    FleetSubscriber(const FleetSubscriber&) = delete;
    FleetSubscriber& operator=(const FleetSubscriber&) = delete;

    // Starts the network thread, which connects and keeps reconnecting. False, with the
    // reason, only for what waiting cannot mend (unusable TLS files).
    bool Start(std::string& problem);
    // Disconnects and ends the network thread; events already in the inbox stay there.
    void Stop();

    void TakeEvents(std::vector<FleetEvent>& events);
    // Posts the BTtoMQTT reports held since connecting once that wait is over; the feed's
    // side calls it now and then, for a quiet fleet sends no message that would.
    void ReleaseHeld();
    FleetCounts Counts() const;
    bool connected() const { return connected_; }

private:
    static void OnConnect(mosquitto*, void* self, int code);
    static void OnDisconnect(mosquitto*, void* self, int code);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);

    void Read(const std::string& topic, std::string payload);
    void ReadBatch(const std::string& gateway, std::string payload);
    void ReadJson(const std::string& gateway, const std::string& payload);
    void ReadState(const std::string& gateway, const std::string& payload);
    void Note(const std::string& text);
    void MarkRaw(const std::string& gateway);
    bool Settling() const;
    void Post(std::vector<FleetEvent>& events);

    FleetOptions options_;
    Wake wake_;
    MosquittoHandle handle_;
    bool started_ = false;
    std::atomic<bool> connected_{false};
    std::atomic<int64_t> connectedAt_{0};  // steady clock ticks of the latest connection

    // The hashes of a gateway's latest batches, to know one delivered again.
    struct RecentBatches {
        static constexpr size_t kSize = 256;
        std::array<uint64_t, kSize> hashes{};
        size_t next = 0;
        size_t size = 0;
        // True if `hash` is among them; otherwise it is added.
        bool Repeated(uint64_t hash);
    };

    // Network thread only.
    std::unordered_set<std::string> rawGateways_;
    std::unordered_map<std::string, RecentBatches> recentBatches_;
    std::unordered_map<std::string, bool> online_;

    mutable std::mutex mutex_;
    std::vector<FleetEvent> inbox_;
    std::vector<FleetEvent> held_;  // BTtoMQTT reports waiting while the console settles
    size_t inboxReports_ = 0;       // the reports and notes in inbox_, which its bound counts
    bool wakeSent_ = false;
    FleetCounts counts_;
};

}  // namespace quorrel
