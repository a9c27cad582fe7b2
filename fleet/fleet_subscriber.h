// SPDX-License-Identifier: GPL-3.0-or-later
// The console's link to the broker: subscribes to every gateway's raw batches, BTtoMQTT
// messages, raw mark and state, and turns them into events for the feed's thread.
//
// libmosquitto runs on a network thread of its own (its threaded loop, which also reconnects
// with a growing pause), so nothing here waits on the feed's thread. Each message is read on
// that thread; the events wait in a bounded inbox, and `wake` is called whenever the inbox
// turns from empty to not empty, so that the feed's side takes everything at once.
//
// Anyone who may publish on the broker reaches this code, so nothing read is trusted: a
// report with a value no real source gives is refused (fleet/report_check.h), and what the
// console keeps of gateways and scanners, and lets wait per gateway, is bounded
// (FleetOptions). Every refusal is counted, and logged once per gateway and kind.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fleet/fleet_counts.h"
#include "fleet/fleet_options.h"
#include "fleet/gateway_registry.h"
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
    std::string gateway;  // empty for the link's own notes
    std::string scanner;  // the gateway's scanner; empty for reports rebuilt from JSON
    int64_t arrivalUs = 0;
    uint8_t reportId = 0;
    std::string bytes;    // a report's bytes after its ID; a batch's payload; a note's text
    RawBatchIndex batch;  // a batch's scanners and reports: only those the console takes

    // The reports this event brings to the feed.
    size_t ReportCount() const {
        return kind == Kind::kBatch ? batch.reports.size() : kind == Kind::kReport ? 1 : 0;
    }
};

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
    // The reports (and notes) waiting in a queue, in all and per gateway, against the
    // inbox's bound and each gateway's share of it.
    struct Load {
        size_t total = 0;
        std::unordered_map<std::string, size_t> byGateway;
    };

    static void OnConnect(mosquitto*, void* self, int code);
    static void OnDisconnect(mosquitto*, void* self, int code);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);

    void Read(const std::string& topic, std::string payload);
    void ReadBatch(const std::string& gateway, GatewayRecord& record, std::string payload);
    void SortBatch(const std::string& gateway, GatewayRecord& record, const std::string& payload,
                   RawBatchIndex& batch);
    int32_t ScannerSlot(const std::string& gateway, GatewayRecord& record,
                        const std::string& scanner, std::vector<std::string>& kept);
    void ReadJson(const std::string& gateway, GatewayRecord& record, const std::string& payload);
    void ReadState(const std::string& gateway, GatewayRecord& record, const std::string& payload);
    void Note(const std::string& text);
    // Logs `text` the first time this kind of refusal happens for `record` (null: for the
    // whole fleet); later ones are only counted.
    void SayOnce(GatewayRecord* record, uint32_t kind, const std::string& text);
    void Count(uint64_t FleetCounts::*field, uint64_t count = 1);
    void MarkRaw(const std::string& gateway, GatewayRecord& record);
    bool Settling() const;
    void Post(std::vector<FleetEvent>& events);
    void Hold(std::vector<FleetEvent>& events);
    // Moves what fits of `events` into `queue`, counting the rest; under mutex_. Gateways
    // whose share ran out for the first time are added to `flooding`.
    void Queue(std::vector<FleetEvent>& events, std::vector<FleetEvent>& queue, Load& load,
               std::vector<std::string>& flooding);
    void SayFlooding(const std::vector<std::string>& gateways);

    FleetOptions options_;
    Wake wake_;
    MosquittoHandle handle_;
    bool started_ = false;
    std::atomic<bool> connected_{false};
    std::atomic<int64_t> connectedAt_{0};  // steady clock ticks of the latest connection

    // Network thread only.
    GatewayRegistry registry_;
    uint32_t said_ = 0;  // the fleet-wide refusals already logged

    mutable std::mutex mutex_;
    std::vector<FleetEvent> inbox_;
    Load inboxLoad_;
    std::vector<FleetEvent> held_;  // BTtoMQTT reports waiting while the console settles
    Load heldLoad_;
    std::unordered_set<std::string> floodingSaid_;  // gateways whose full share was logged
    bool wakeSent_ = false;
    FleetCounts counts_;
};

}  // namespace quorrel
