// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/fleet_subscriber.h"

#include <mosquitto.h>

#include <algorithm>
#include <chrono>

#include "decode/wall_clock.h"
#include "feed/report_feed.h"
#include "fleet/gateway_json.h"
#include "publish/raw_report_batch.h"

namespace quorrel {

namespace {

const char* const kSystemCaPath = "/etc/ssl/certs";
// After (re)connecting, how long BTtoMQTT messages of gateways not known to send raw batches
// wait. A kept session's backlog comes before the retained raw marks, which the broker sends
// only once the console subscribes again; a raw gateway's JSON in it would otherwise count
// its reports a second time. Its first batch, a tenth of a second apart, shows it well within.
constexpr std::chrono::milliseconds kSettling{2000};

int NoPassphrase(char*, int, int, void*) {
    return 0;
}

std::string BrokerName(const FleetOptions& options) {
    return options.connection.broker.host + ":" + std::to_string(options.connection.broker.port);
}

}  // namespace

FleetSubscriber::FleetSubscriber(const FleetOptions& options, Wake wake)
    : options_(options), wake_(std::move(wake)) {}

FleetSubscriber::~FleetSubscriber() {
    Stop();
}

bool FleetSubscriber::Start(std::string& problem) {
    const PublishOptions& c = options_.connection;
    const bool clean = !(options_.keepSession && !c.clientId.empty());
    handle_ = NewMosquittoClient(c.clientId.empty() ? nullptr : c.clientId.c_str(), clean, this);
    mosquitto* m = handle_.get();
    if (!m) {
        problem = "out of memory";
        return false;
    }
    mosquitto_int_option(m, MOSQ_OPT_PROTOCOL_VERSION,
                         c.protocol == MqttProtocol::kV5 ? MQTT_PROTOCOL_V5 : MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(m, &FleetSubscriber::OnConnect);
    mosquitto_disconnect_callback_set(m, &FleetSubscriber::OnDisconnect);
    mosquitto_message_callback_set(m, &FleetSubscriber::OnMessage);
    mosquitto_reconnect_delay_set(m, 1, 30, true);
    if (!c.username.empty())
        mosquitto_username_pw_set(m, c.username.c_str(),
                                  c.password.empty() ? nullptr : c.password.c_str());
    if (c.broker.tls) {
        auto fileOrNull = [](const std::string& f) { return f.empty() ? nullptr : f.c_str(); };
        int result =
            mosquitto_tls_set(m, fileOrNull(c.caFile), c.caFile.empty() ? kSystemCaPath : nullptr,
                              fileOrNull(c.certFile), fileOrNull(c.keyFile), NoPassphrase);
        if (result != MOSQ_ERR_SUCCESS) {
            problem = std::string("the TLS files cannot be used: ") + mosquitto_strerror(result);
            return false;
        }
    }
    // An unreachable broker is not an error here: the loop keeps trying, as a gateway does.
    int result =
        mosquitto_connect_async(m, c.broker.host.c_str(), c.broker.port, c.keepAliveSeconds);
    if (result != MOSQ_ERR_SUCCESS && result != MOSQ_ERR_ERRNO && result != MOSQ_ERR_EAI) {
        problem = std::string("cannot connect: ") + mosquitto_strerror(result);
        return false;
    }
    if (result != MOSQ_ERR_SUCCESS)
        Note("the console cannot reach " + BrokerName(options_) + " yet; trying again");
    result = mosquitto_loop_start(m);
    if (result != MOSQ_ERR_SUCCESS) {
        problem = std::string("no network thread: ") + mosquitto_strerror(result);
        return false;
    }
    started_ = true;
    return true;
}

void FleetSubscriber::Stop() {
    if (!started_)
        return;
    started_ = false;
    // Connected, the loop is left to end by itself: it sends what is queued (the
    // acknowledgements of the last batches, then the goodbye) before it closes the socket.
    // Cut short, the broker would send the unacknowledged batches again to the console's kept
    // session, and they would count twice. Away from the broker there is nothing to send, and
    // the loop may be in a pause of up to 30 s before its next attempt: it is cut short.
    const bool wasConnected = connected_;
    mosquitto_disconnect(handle_.get());
    mosquitto_loop_stop(handle_.get(), !wasConnected);
    connected_ = false;
    // What was held goes in as it is: it was received, and nothing will tell it apart now.
    std::vector<FleetEvent> events;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events.swap(held_);
    }
    Post(events);
}

void FleetSubscriber::OnConnect(mosquitto* m, void* self, int code) {
    auto* subscriber = static_cast<FleetSubscriber*>(self);
    if (code != 0) {
        subscriber->Note("the broker " + BrokerName(subscriber->options_) +
                         " refused the console: " + mosquitto_connack_string(code));
        return;
    }
    const std::string& prefix = subscriber->options_.connection.prefix;
    // The raw marks come first, so that a gateway's mark is known before its BTtoMQTT
    // messages, including the retained marks the broker sends at once.
    const std::string filters[] = {prefix + "/+/quorrel/raw", prefix + "/+/LWT",
                                   prefix + "/+/quorrel/reports", prefix + "/+/BTtoMQTT/+"};
    for (const std::string& filter : filters)
        mosquitto_subscribe(m, nullptr, filter.c_str(), 1);
    subscriber->connectedAt_ = std::chrono::steady_clock::now().time_since_epoch().count();
    subscriber->connected_ = true;
    subscriber->Note("the console takes the fleet from " + BrokerName(subscriber->options_));
}

void FleetSubscriber::OnDisconnect(mosquitto*, void* self, int code) {
    auto* subscriber = static_cast<FleetSubscriber*>(self);
    subscriber->connected_ = false;
    if (code != 0 && subscriber->started_)
        subscriber->Note("the console lost " + BrokerName(subscriber->options_) + "; trying again");
}

void FleetSubscriber::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* subscriber = static_cast<FleetSubscriber*>(self);
    subscriber->Read(message->topic, std::string(static_cast<const char*>(message->payload),
                                                 size_t(message->payloadlen)));
}

void FleetSubscriber::Read(const std::string& topic, std::string payload) {
    const std::string& prefix = options_.connection.prefix;
    if (topic.size() <= prefix.size() + 1 || topic.compare(0, prefix.size(), prefix) != 0)
        return;
    size_t start = prefix.size() + 1;
    size_t slash = topic.find('/', start);
    if (slash == std::string::npos)
        return;
    std::string gateway = topic.substr(start, slash - start);
    std::string rest = topic.substr(slash + 1);
    ReleaseHeld();
    if (rest == "quorrel/raw") {
        if (payload.empty())
            rawGateways_.erase(gateway);
        else
            MarkRaw(gateway);
        return;
    }
    if (rest == "LWT")
        return ReadState(gateway, payload);
    if (!TakesGateway(options_, gateway)) {
        if (rest.rfind("BTtoMQTT/", 0) == 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++counts_.jsonSkipped;
        }
        return;
    }
    if (rest == "quorrel/reports")
        return ReadBatch(gateway, std::move(payload));
    if (rest.rfind("BTtoMQTT/", 0) == 0)
        return ReadJson(gateway, payload);
}

bool FleetSubscriber::RecentBatches::Repeated(uint64_t hash) {
    for (size_t i = 0; i < size; ++i) {
        if (hashes[i] == hash)
            return true;
    }
    hashes[next] = hash;
    next = (next + 1) % kSize;
    size = std::min(size + 1, kSize);
    return false;
}

void FleetSubscriber::ReadBatch(const std::string& gateway, std::string payload) {
    MarkRaw(gateway);
    // QoS 1 delivers at least once: after a broker restarts, a gateway sends again what the
    // broker had not acknowledged, and the broker what the console had not, though each may
    // have passed already. Every batch holds its reports' arrival times in microseconds, so
    // the same bytes from the same gateway are the same batch.
    if (recentBatches_[gateway].Repeated(std::hash<std::string>{}(payload))) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++counts_.batchesRepeated;
        return;
    }
    std::vector<FleetEvent> events(1);
    FleetEvent& event = events[0];
    std::string problem;
    if (!IndexRawBatch(payload, event.batch, problem)) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++counts_.badMessages;
        }
        Note("gateway " + gateway + ": " + problem);
        return;
    }
    event.kind = FleetEvent::Kind::kBatch;
    event.gateway = gateway;
    event.bytes = std::move(payload);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++counts_.batches;
        counts_.rawReports += event.batch.reports.size();
    }
    Post(events);
}

void FleetSubscriber::ReadJson(const std::string& gateway, const std::string& payload) {
    if (rawGateways_.count(gateway)) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++counts_.jsonSkipped;
        return;
    }
    std::string problem;
    std::vector<std::vector<uint8_t>> reports = ScanReportsFromGatewayJson(payload, problem);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++(problem.empty() ? counts_.jsonMessages : counts_.badMessages);
    }
    if (!problem.empty()) {
        Note("gateway " + gateway + ": a BTtoMQTT message could not be read: " + problem);
        return;
    }
    const int64_t now = NowUs();
    std::vector<FleetEvent> events;
    for (const std::vector<uint8_t>& report : reports) {
        FleetEvent& event = events.emplace_back();
        event.gateway = gateway;
        event.arrivalUs = now;
        event.bytes.assign(report.begin(), report.end());
    }
    if (Settling()) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.insert(held_.end(), std::make_move_iterator(events.begin()),
                     std::make_move_iterator(events.end()));
        return;
    }
    Post(events);
}

bool FleetSubscriber::Settling() const {
    const int64_t since =
        std::chrono::steady_clock::now().time_since_epoch().count() - connectedAt_;
    return since <
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(kSettling).count();
}

void FleetSubscriber::MarkRaw(const std::string& gateway) {
    if (!rawGateways_.insert(gateway).second)
        return;
    // Its BTtoMQTT messages held so far are the same reports as its batches.
    std::lock_guard<std::mutex> lock(mutex_);
    auto same = [&](const FleetEvent& event) { return event.gateway == gateway; };
    const auto dropped = std::count_if(held_.begin(), held_.end(), same);
    held_.erase(std::remove_if(held_.begin(), held_.end(), same), held_.end());
    counts_.jsonSkipped += uint64_t(dropped);
    counts_.jsonMessages -= std::min(counts_.jsonMessages, uint64_t(dropped));
}

void FleetSubscriber::ReleaseHeld() {
    std::vector<FleetEvent> events;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (held_.empty() || Settling())
            return;
        events.swap(held_);
    }
    Post(events);
}

void FleetSubscriber::ReadState(const std::string& gateway, const std::string& payload) {
    bool online = payload == "online";
    if (!online && payload != "offline")
        return;
    auto [it, added] = online_.try_emplace(gateway, online);
    if (!added && it->second == online)
        return;
    it->second = online;
    std::vector<FleetEvent> events(1);
    events[0].kind = online ? FleetEvent::Kind::kGatewayOnline : FleetEvent::Kind::kGatewayOffline;
    events[0].gateway = gateway;
    Post(events);
}

void FleetSubscriber::Note(const std::string& text) {
    std::vector<FleetEvent> events(1);
    events[0].kind = FleetEvent::Kind::kNote;
    events[0].bytes = text;
    Post(events);
}

void FleetSubscriber::Post(std::vector<FleetEvent>& events) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (FleetEvent& event : events) {
            // A note counts as one, so that a flood of them is bounded too.
            const size_t reports = event.ReportCount();
            const size_t size = std::max<size_t>(1, reports);
            const size_t limit = options_.inboxLimit;
            const size_t room = limit - std::min(limit, inboxReports_);
            const size_t taken = std::min(room, size);
            if (taken < size && reports > 0)
                counts_.eventsDropped += reports - taken;
            else if (taken < size)
                ++counts_.notesDropped;
            if (taken == 0)
                continue;
            // A batch beyond the bound keeps the reports that fit, as single reports would.
            if (event.kind == FleetEvent::Kind::kBatch)
                event.batch.reports.resize(taken);
            inboxReports_ += taken;
            inbox_.push_back(std::move(event));
            wake = wake || !wakeSent_;
        }
        wakeSent_ = wakeSent_ || wake;
    }
    if (wake && wake_)
        wake_();
}

void FleetSubscriber::TakeEvents(std::vector<FleetEvent>& events) {
    std::lock_guard<std::mutex> lock(mutex_);
    events.clear();
    events.swap(inbox_);
    inboxReports_ = 0;
    wakeSent_ = false;
}
std::string FleetDropsText(const FleetCounts& counts) {
    if (counts.eventsDropped == 0)
        return {};
    return std::to_string(counts.eventsDropped) +
           " of the fleet's reports dropped: the console fell behind";
}

FleetCounts FleetSubscriber::Counts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
}

}  // namespace quorrel
