// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/fleet_subscriber.h"

#include <mosquitto.h>

#include <algorithm>
#include <chrono>

#include "capture/quoted_excerpt.h"
#include "decode/wall_clock.h"
#include "fleet/fleet_names.h"
#include "fleet/gateway_json.h"
#include "fleet/report_check.h"
#include "publish/interface_text.h"
#include "publish/raw_report_batch.h"

namespace quorrel {

namespace {

// After (re)connecting, how long BTtoMQTT messages of gateways not known to send raw batches
// wait. A kept session's backlog comes before the retained raw marks, which the broker sends
// only once the console subscribes again; a raw gateway's JSON in it would otherwise count
// its reports a second time. Its first batch, a tenth of a second apart, shows it well within.
constexpr std::chrono::milliseconds kSettling{2000};

// The longest pause between the console's attempts to reach its broker.
constexpr int kLongestPauseS = 30;

std::string BrokerName(const FleetOptions& options) {
    return options.connection.broker.host + ":" + std::to_string(options.connection.broker.port);
}

}  // namespace

FleetSubscriber::FleetSubscriber(const FleetOptions& options, Wake wake)
    : options_(options), wake_(std::move(wake)), registry_(options) {}

// The network thread's callbacks use this object, so the thread must end before the members go.
FleetSubscriber::~FleetSubscriber() {
    Stop();
}

// Everything the client needs is set before the connection is tried, and started_ becomes true
// only once the loop runs, so Stop leaves a client alone whose Start failed.
bool FleetSubscriber::Start(std::string& problem) {
    const PublishOptions& c = options_.connection;
    // A session is kept only under a fixed client id: with keepSession set and an empty id the
    // session is still clean, as libmosquitto requires when it makes up the id itself.
    const bool clean = !(options_.keepSession && !c.clientId.empty());
    handle_ = NewMosquittoClient(c.clientId.empty() ? nullptr : c.clientId.c_str(), clean, this);
    mosquitto* m = handle_.get();
    if (!m) {
        problem = "out of memory";
        return false;
    }
    // The `this` given to NewMosquittoClient comes back as `self` in these callbacks, which
    // libmosquitto calls on its network thread once the loop runs.
    mosquitto_connect_callback_set(m, &FleetSubscriber::OnConnect);
    mosquitto_disconnect_callback_set(m, &FleetSubscriber::OnDisconnect);
    mosquitto_message_callback_set(m, &FleetSubscriber::OnMessage);
    // libmosquitto's own network thread reconnects, with the pauses the publisher takes.
    mosquitto_reconnect_delay_set(m, kFirstReconnectPauseS, kLongestPauseS, true);
    if (int result = SetUpMosquittoClient(m, c); result != MOSQ_ERR_SUCCESS) {
        problem = std::string("the TLS files cannot be used: ") + mosquitto_strerror(result);
        return false;
    }
    // An unreachable broker is not an error here: the loop keeps trying, as a gateway does.
    int result =
        mosquitto_connect_async(m, c.broker.host.c_str(), c.broker.port, c.keepAliveSeconds);
    // MOSQ_ERR_ERRNO is a failed system call, such as a refused connection, and MOSQ_ERR_EAI a
    // failed name lookup. Both may pass with time; other errors end Start.
    if (result != MOSQ_ERR_SUCCESS && result != MOSQ_ERR_ERRNO && result != MOSQ_ERR_EAI) {
        problem = std::string("cannot connect: ") + mosquitto_strerror(result);
        return false;
    }
    if (result != MOSQ_ERR_SUCCESS)
        Note(Words(InterfaceText("Fleet", "控制台暂时连不上 %1；正在重试",
                                 "the console cannot reach %1 yet; trying again"),
                   BrokerName(options_)));
    // From here on the callbacks may run. The note above was posted by the caller's own thread, so
    // wake_ can be called before Start returns.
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
    // Cleared before the disconnect, so that a link ending with an error during the stop is not
    // noted as lost and being retried.
    started_ = false;
    // Connected, the loop is left to end by itself: it sends what is queued (the
    // acknowledgements of the last batches, then the goodbye) before it closes the socket.
    // Cut short, the broker would send the unacknowledged batches again to the console's kept
    // session, and they would count twice. Away from the broker there is nothing to send, and
    // the loop may be in a pause of up to 30 s before its next attempt: it is cut short.
    const bool wasConnected = connected_;
    mosquitto_disconnect(handle_.get());
    // The second argument forces the thread to end. It rests on the state read before the
    // disconnect, because OnDisconnect clears connected_ and a later reading could cut a connected
    // loop short.
    mosquitto_loop_stop(handle_.get(), !wasConnected);
    connected_ = false;
    // What was held goes in as it is: it was received, and nothing will tell it apart now.
    std::vector<FleetEvent> events;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events.swap(held_);
        heldLoad_ = Load{};
    }
    // Post takes mutex_ itself, so it runs after the lock above is released. It counts the held
    // events anew against the inbox's bounds and may call wake_ on the thread that stops the
    // console.
    Post(events);
}

// Runs for each answer to a connection attempt, so the subscriptions are made again after every
// reconnect; a clean session would have lost them.
void FleetSubscriber::OnConnect(mosquitto* m, void* self, int code) {
    auto* subscriber = static_cast<FleetSubscriber*>(self);
    if (code != 0) {
        subscriber->Note(Words(InterfaceText("Fleet", "代理 %1 拒绝了控制台：%2",
                                             "the broker %1 refused the console: %2"),
                               BrokerName(subscriber->options_), mosquitto_connack_string(code)));
        return;
    }
    const std::string& prefix = subscriber->options_.connection.prefix;
    // The raw marks come first, so that a gateway's mark is known before its BTtoMQTT
    // messages, including the retained marks the broker sends at once.
    const std::string filters[] = {prefix + "/+/quorrel/raw", prefix + "/+/LWT",
                                   prefix + "/+/quorrel/reports", prefix + "/+/BTtoMQTT/+"};
    // Each "+" matches exactly one topic level. QoS 1 delivers at least once, so a message can
    // come twice; ReadBatch therefore looks for repeated batches.
    for (const std::string& filter : filters)
        mosquitto_subscribe(m, nullptr, filter.c_str(), 1);
    // Every connection starts the settling wait anew. The callbacks share one thread, so no
    // message of this connection is read before the time is set.
    subscriber->connectedAt_ = std::chrono::steady_clock::now().time_since_epoch().count();
    subscriber->connected_ = true;
    subscriber->Note(Words(
        InterfaceText("Fleet", "控制台从 %1 接收网关群", "the console takes the fleet from %1"),
        BrokerName(subscriber->options_)));
}

void FleetSubscriber::OnDisconnect(mosquitto*, void* self, int code) {
    auto* subscriber = static_cast<FleetSubscriber*>(self);
    subscriber->connected_ = false;
    // A code of 0 is a disconnect the console asked for, which needs no note.
    if (code != 0 && subscriber->started_)
        subscriber->Note(Words(InterfaceText("Fleet", "控制台与 %1 断开；正在重试",
                                             "the console lost %1; trying again"),
                               BrokerName(subscriber->options_)));
}

void FleetSubscriber::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* subscriber = static_cast<FleetSubscriber*>(self);
    // The payload is copied by its length, since a raw batch may contain zero bytes and
    // libmosquitto frees the message after the callback.
    subscriber->Read(message->topic, std::string(static_cast<const char*>(message->payload),
                                                 size_t(message->payloadlen)));
}

namespace {

enum class TopicKind { kRawMark, kState, kBatch, kJson, kOther };

// `rest` is the topic after the gateway's level and its slash. Names must match whole, except that
// anything starting with "BTtoMQTT/" is JSON, whatever follows.
TopicKind KindOf(const std::string& rest) {
    if (rest == "quorrel/raw")
        return TopicKind::kRawMark;
    if (rest == "LWT")
        return TopicKind::kState;
    if (rest == "quorrel/reports")
        return TopicKind::kBatch;
    if (rest.rfind("BTtoMQTT/", 0) == 0)
        return TopicKind::kJson;
    return TopicKind::kOther;
}

// The kinds of refusal, each logged once per gateway (or once for the fleet).
enum : uint32_t {
    // Each kind has its own bit, because SayOnce keeps those already logged together in one mask,
    // either the gateway's or the fleet's.
    kSaidBadGatewayName = 1 << 0,
    kSaidTooManyGateways = 1 << 1,
    kSaidTooManySources = 1 << 2,
    kSaidUnreadableBatch = 1 << 3,
    kSaidUnreadableJson = 1 << 4,
    kSaidImpossible = 1 << 5,
    kSaidBadScannerName = 1 << 6,
    kSaidTooManyGatewaySources = 1 << 7,
};

// A batch's scanners as SortBatch finds them: an index into the scanners kept, or why not.
enum : int32_t { kNotYetSeen = -1, kBadScanner = -2, kBeyondBound = -3 };

}  // namespace

// Splits the topic, then refuses what it can before the registry is asked to remember the gateway.
// With prefix "home", the topic "home/gw1/BTtoMQTT/AA" has start 5 and slash 8, which gives
// gateway "gw1" and the rest "BTtoMQTT/AA".
void FleetSubscriber::Read(const std::string& topic, std::string payload) {
    const std::string& prefix = options_.connection.prefix;
    if (topic.size() <= prefix.size() + 1 || topic.compare(0, prefix.size(), prefix) != 0)
        return;
    size_t start = prefix.size() + 1;
    size_t slash = topic.find('/', start);
    if (slash == std::string::npos)
        return;
    std::string gateway = topic.substr(start, slash - start);
    const TopicKind kind = KindOf(topic.substr(slash + 1));
    // Done before this message is handled, so that reports held earlier enter the inbox ahead of
    // its own.
    ReleaseHeld();
    if (kind == TopicKind::kOther)
        return;
    if (std::string problem = GatewayNameProblem(gateway); !problem.empty()) {
        Count(&FleetCounts::badMessages);
        SayOnce(nullptr, kSaidBadGatewayName,
                Words(InterfaceText("Fleet", "拒收一条消息：它的主题含有 %1（%2）；之后的只计数",
                                    "a message refused: its topic has %1 (%2); further ones are "
                                    "only counted"),
                      problem, QuotedExcerpt(gateway)));
        return;
    }
    // An empty payload is how MQTT clears a retained message: the gateway is no longer marked raw
    // and its JSON counts again. Find is used rather than Take, so that clearing a mark does not
    // add a gateway.
    if (kind == TopicKind::kRawMark && payload.empty()) {
        if (GatewayRecord* record = registry_.Find(gateway))
            record->raw = false;
        return;
    }
    // Any other state text is ignored here, before it could use up one of the mostGateways places.
    if (kind == TopicKind::kState && payload != "online" && payload != "offline")
        return;
    // States pass even for gateways the options leave out, so their comings and goings are still
    // reported; their batches, marks and JSON stop here.
    if (kind != TopicKind::kState && !TakesGateway(options_, gateway)) {
        if (kind == TopicKind::kJson)
            Count(&FleetCounts::jsonSkipped);
        return;
    }
    GatewayRecord* record = registry_.Take(gateway);
    if (!record) {
        Count(&FleetCounts::messagesBeyondGateways);
        SayOnce(nullptr, kSaidTooManyGateways,
                Words(InterfaceText("Fleet", "超过 %1 个网关在发布：其余网关的消息被拒收并计数",
                                    "more than %1 gateways publish: the messages of further ones "
                                    "are refused and counted"),
                      std::to_string(options_.mostGateways)));
        return;
    }
    switch (kind) {
        case TopicKind::kRawMark:
            return MarkRaw(gateway, *record);
        case TopicKind::kState:
            return ReadState(gateway, *record, payload);
        case TopicKind::kBatch:
            return ReadBatch(gateway, *record, std::move(payload));
        case TopicKind::kJson:
            return ReadJson(gateway, *record, payload);
        case TopicKind::kOther:
            return;
    }
}

// Drops repeats, indexes the payload, sorts out what the console takes and posts the rest as one
// event.
void FleetSubscriber::ReadBatch(const std::string& gateway, GatewayRecord& record,
                                std::string payload) {
    if (!record.recentBatches)
        record.recentBatches = std::make_unique<RecentBatches>();
    // The hash of the whole payload stands for the batch. It is checked before the parsing, so a
    // repeat costs only the hash and is not counted as a batch again.
    if (record.recentBatches->Repeated(std::hash<std::string>{}(payload))) {
        Count(&FleetCounts::batchesRepeated);
        return;
    }
    std::vector<FleetEvent> events(1);
    FleetEvent& event = events[0];
    std::string problem;
    if (!IndexRawBatch(payload, event.batch, problem)) {
        Count(&FleetCounts::badMessages);
        SayOnce(
            &record, kSaidUnreadableBatch,
            Words(InterfaceText("Fleet", "网关 %1：无法读取原始报告：%2；之后无法读取的批次只计数",
                                "gateway %1: raw reports could not be read: %2; further "
                                "unreadable batches are only counted"),
                  gateway, problem));
        return;
    }
    // A readable batch proves the gateway raw even if its mark has not come yet. This also
    // discards its held JSON before the batch is posted.
    MarkRaw(gateway, record);
    SortBatch(gateway, record, payload, event.batch);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++counts_.batches;
        // Counted after SortBatch, so these are the reports that remain; the refused ones have
        // counters of their own.
        counts_.rawReports += event.batch.reports.size();
    }
    // A batch with nothing left still counts as a batch but brings the feed no event.
    if (event.batch.reports.empty())
        return;
    event.kind = FleetEvent::Kind::kBatch;
    event.gateway = gateway;
    // Moved only now, since SortBatch reads the reports from `payload`. The index refers to them
    // by offset, so it holds for the moved string too.
    event.bytes = std::move(payload);
    Post(events);
}

// Keeps the reports the console takes, and of the batch's scanners only those they name;
// the others are counted. Each scanner is looked at once per batch, not once per report.
void FleetSubscriber::SortBatch(const std::string& gateway, GatewayRecord& record,
                                const std::string& payload, RawBatchIndex& batch) {
    // Maps the batch's scanner numbers to new ones, given in order of first use. With scanners A,
    // B, C and reports from C, A, C, `kept` becomes C, A and the reports are renumbered 0, 1, 0; B
    // is left out and takes no place in the registry.
    std::vector<int32_t> slotOfSource(batch.sources.size(), kNotYetSeen);
    std::vector<std::string> kept;
    uint64_t refused = 0;
    uint64_t beyond = 0;
    std::string firstProblem;
    const int64_t now = NowUs();
    const auto* bytes = reinterpret_cast<const uint8_t*>(payload.data());
    size_t taken = 0;
    for (const RawReportRef& ref : batch.reports) {
        std::string problem = ReportProblem(ref.arrivalUs, bytes + ref.offset, ref.size, now);
        if (!problem.empty()) {
            ++refused;
            if (firstProblem.empty())
                firstProblem = std::move(problem);
            continue;
        }
        // A reference, so that the answer, even a refusal, is remembered for the scanner's later
        // reports in this batch.
        int32_t& slot = slotOfSource[ref.source];
        if (slot == kNotYetSeen)
            slot = ScannerSlot(gateway, record, batch.sources[ref.source], kept);
        if (slot < 0) {
            // A bad name counts among the refused reports, a scanner over a bound among those
            // beyond.
            ++(slot == kBadScanner ? refused : beyond);
            continue;
        }
        // Kept reports move to the front of the same vector. `taken` never passes the report being
        // read, so no unread report is overwritten; the vector is shortened only after the loop.
        RawReportRef& out = batch.reports[taken++];
        out = ref;
        out.source = static_cast<uint16_t>(slot);
    }
    batch.reports.resize(taken);
    batch.sources = std::move(kept);
    {
        // The tallies are kept locally and added once, so the lock is not taken for each report.
        std::lock_guard<std::mutex> lock(mutex_);
        counts_.reportsRefused += refused;
        counts_.reportsBeyondSources += beyond;
    }
    if (!firstProblem.empty())
        SayOnce(&record, kSaidImpossible,
                Words(InterfaceText("Fleet", "网关 %1：拒收一个报告：%2；之后的拒收只计数",
                                    "gateway %1: a report refused: %2; further refusals are only "
                                    "counted"),
                      gateway, firstProblem));
}

// Returns the scanner's index in `kept`, or a negative reason. It appends on every admission, so
// the caller must ask once per scanner and batch, as SortBatch does through its slots.
int32_t FleetSubscriber::ScannerSlot(const std::string& gateway, GatewayRecord& record,
                                     const std::string& scanner, std::vector<std::string>& kept) {
    if (std::string problem = ScannerNameProblem(scanner); !problem.empty()) {
        SayOnce(&record, kSaidBadScannerName,
                Words(InterfaceText("Fleet",
                                    "网关 %1：拒收一个扫描器的报告：它含有 %2（%3）；之后的只计数",
                                    "gateway %1: the reports of a scanner refused: it has %2 (%3); "
                                    "further ones are only counted"),
                      gateway, problem, QuotedExcerpt(scanner)));
        return kBadScanner;
    }
    switch (registry_.TakeSource(record, scanner)) {
        case SourceAdmission::kTaken:
            kept.push_back(scanner);
            return int32_t(kept.size() - 1);
        case SourceAdmission::kBeyondGateway:
            SayOnce(
                &record, kSaidTooManyGatewaySources,
                Words(InterfaceText("Fleet",
                                    "网关 %1 列出的扫描器超过 %2 个：其余扫描器的报告被拒收并计数",
                                    "gateway %1 names more than %2 scanners: the reports of "
                                    "further ones are refused and counted"),
                      gateway, std::to_string(options_.mostSourcesPerGateway)));
            return kBeyondBound;
        case SourceAdmission::kBeyondAll:
            // This bound belongs to the whole fleet, so it is logged once for all gateways; the
            // bound above is logged once for each gateway.
            SayOnce(nullptr, kSaidTooManySources,
                    Words(InterfaceText(
                              "Fleet", "各网关列出的扫描器超过 %1 个：其余扫描器的报告被拒收并计数",
                              "the gateways name more than %1 scanners: the reports of "
                              "further ones are refused and counted"),
                          std::to_string(options_.mostSources)));
            return kBeyondBound;
    }
    return kBeyondBound;
}

// Gives one event per report, unless the gateway sends raw batches, which bring the same reports.
void FleetSubscriber::ReadJson(const std::string& gateway, GatewayRecord& record,
                               const std::string& payload) {
    if (record.raw) {
        Count(&FleetCounts::jsonSkipped);
        return;
    }
    GatewayJsonReading reading = ReadGatewayJson(payload);
    if (!reading.problem.empty()) {
        // One is added for the whole message: as a bad message if it could not be read, otherwise
        // as a refused report.
        Count(reading.unreadable ? &FleetCounts::badMessages : &FleetCounts::reportsRefused);
        SayOnce(
            &record, reading.unreadable ? kSaidUnreadableJson : kSaidImpossible,
            reading.unreadable
                ? Words(InterfaceText("Fleet",
                                      "网关 %1：无法读取一条 BTtoMQTT 消息：%2；之后的只计数",
                                      "gateway %1: a BTtoMQTT message could not be read: %2; "
                                      "further ones are only counted"),
                        gateway, reading.problem)
                : Words(InterfaceText("Fleet", "网关 %1：拒收一条 BTtoMQTT 消息：%2；之后的只计数",
                                      "gateway %1: a BTtoMQTT message refused: %2; further "
                                      "ones are only counted"),
                        gateway, reading.problem));
        return;
    }
    // Its messages are a source of their own, named after the gateway alone.
    std::vector<std::string> kept;
    // A message without reports takes no source. The empty scanner name stands for the gateway's
    // JSON, and only the sign of the slot matters here.
    if (!reading.reports.empty() && ScannerSlot(gateway, record, std::string(), kept) < 0) {
        Count(&FleetCounts::reportsBeyondSources, reading.reports.size());
        return;
    }
    Count(&FleetCounts::jsonMessages);
    const int64_t now = NowUs();
    std::vector<FleetEvent> events;
    for (const std::vector<uint8_t>& report : reading.reports) {
        // The event keeps its default kind, a single report, and its empty scanner name.
        FleetEvent& event = events.emplace_back();
        event.gateway = gateway;
        event.arrivalUs = now;
        event.bytes.assign(report.begin(), report.end());
    }
    if (Settling())
        Hold(events);
    else
        Post(events);
}

// Both sides are in steady clock ticks, so changes to the wall clock do not matter. With ticks of
// a nanosecond the wait is 2,000,000,000 ticks, and it is over once exactly that many have passed.
bool FleetSubscriber::Settling() const {
    const int64_t since =
        std::chrono::steady_clock::now().time_since_epoch().count() - connectedAt_;
    return since <
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(kSettling).count();
}

// Called for every mark and every readable batch. Once the gateway is raw it returns at once, as
// ReadJson then holds nothing more for it.
void FleetSubscriber::MarkRaw(const std::string& gateway, GatewayRecord& record) {
    if (record.raw)
        return;
    record.raw = true;
    // Its BTtoMQTT messages held so far are the same reports as its batches.
    std::lock_guard<std::mutex> lock(mutex_);
    auto same = [&](const FleetEvent& event) { return event.gateway == gateway; };
    const auto dropped = std::count_if(held_.begin(), held_.end(), same);
    held_.erase(std::remove_if(held_.begin(), held_.end(), same), held_.end());
    // The load must keep matching the queue: with 12 reports held, 5 of them from this gateway,
    // the total falls to 7. The minimum keeps the unsigned total from wrapping.
    if (auto found = heldLoad_.byGateway.find(gateway); found != heldLoad_.byGateway.end()) {
        heldLoad_.total -= std::min(heldLoad_.total, found->second);
        heldLoad_.byGateway.erase(found);
    }
    counts_.jsonSkipped += uint64_t(dropped);
    counts_.jsonMessages -= std::min(counts_.jsonMessages, uint64_t(dropped));
}

// Called from the network thread and the feed's side. Checking and emptying the queue under one
// lock means that only one of them gets the events; Post follows outside the lock because it takes
// it again.
void FleetSubscriber::ReleaseHeld() {
    std::vector<FleetEvent> events;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (held_.empty() || Settling())
            return;
        events.swap(held_);
        heldLoad_ = Load{};
    }
    Post(events);
}

void FleetSubscriber::ReadState(const std::string& gateway, GatewayRecord& record,
                                const std::string& payload) {
    const bool online = payload == "online";
    // A retained state sent again after a reconnect equals the known one and makes no event.
    if (record.online == online)
        return;
    record.online = online;
    std::vector<FleetEvent> events(1);
    events[0].kind = online ? FleetEvent::Kind::kGatewayOnline : FleetEvent::Kind::kGatewayOffline;
    events[0].gateway = gateway;
    Post(events);
}

// A note has no gateway, so all notes share the load entry of the empty name and its quarter of
// the inbox. It must not be called while mutex_ is held, since Post locks it.
void FleetSubscriber::Note(const std::string& text) {
    std::vector<FleetEvent> events(1);
    events[0].kind = FleetEvent::Kind::kNote;
    events[0].bytes = text;
    Post(events);
}

void FleetSubscriber::SayOnce(GatewayRecord* record, uint32_t kind, const std::string& text) {
    uint32_t& said = record ? record->said : said_;
    if (said & kind)
        return;
    said |= kind;
    Note(text);
}

void FleetSubscriber::Count(uint64_t FleetCounts::*field, uint64_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    counts_.*field += count;
}

// Wakes the feed's side once per emptying of the inbox: three posts before one TakeEvents make a
// single call. Events that found no room cause none.
void FleetSubscriber::Post(std::vector<FleetEvent>& events) {
    bool wake = false;
    std::vector<std::string> flooding;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t before = inbox_.size();
        Queue(events, inbox_, inboxLoad_, flooding);
        wake = inbox_.size() > before && !wakeSent_;
        wakeSent_ = wakeSent_ || wake;
    }
    // Called without the lock, so that the handler may itself call TakeEvents.
    if (wake && wake_)
        wake_();
    // This posts notes and so comes back into Post, but only one level deep: a note has no gateway
    // and is never listed as flooding.
    SayFlooding(flooding);
}

// Held reports have a load of their own, with the same limits as the inbox, and wake nobody. Post
// checks them against the inbox's limits when they are released.
void FleetSubscriber::Hold(std::vector<FleetEvent>& events) {
    std::vector<std::string> flooding;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Queue(events, held_, heldLoad_, flooding);
    }
    SayFlooding(flooding);
}

// With inboxLimit 2,000,000 a gateway's share is 500,000. If 499,990 of its reports wait and a
// batch of 25 comes, shareRoom is 10: the first 10 are taken and 15 counted as dropped.
void FleetSubscriber::Queue(std::vector<FleetEvent>& events, std::vector<FleetEvent>& queue,
                            Load& load, std::vector<std::string>& flooding) {
    const size_t limit = options_.inboxLimit;
    const size_t share = GatewayInboxShare(options_);
    for (FleetEvent& event : events) {
        // A note counts as one, so that a flood of them is bounded too.
        const size_t reports = event.ReportCount();
        const size_t size = std::max<size_t>(1, reports);
        size_t& mine = load.byGateway[event.gateway];
        // The minimum makes the room 0 once the share is used up; a plain subtraction could wrap
        // to a huge number.
        const size_t shareRoom = share - std::min(share, mine);
        const size_t room = std::min(limit - std::min(limit, load.total), shareRoom);
        const size_t taken = std::min(room, size);
        if (taken < size && reports > 0) {
            counts_.eventsDropped += reports - taken;
            // A gateway is named only when its own share is too small for the event, not when
            // others filled the inbox, and only once, as the insertion succeeds only the first
            // time.
            if (shareRoom < size && !event.gateway.empty() &&
                floodingSaid_.insert(event.gateway).second)
                flooding.push_back(event.gateway);
        } else if (taken < size) {
            // Events without reports end here, so a dropped online or offline event counts as a
            // dropped note too.
            ++counts_.notesDropped;
        }
        // What does not fit stays in the caller's vector and goes with it.
        if (taken == 0)
            continue;
        // A batch beyond the bound keeps the reports that fit, as single reports would.
        if (event.kind == FleetEvent::Kind::kBatch)
            event.batch.reports.resize(taken);
        load.total += taken;
        mine += taken;
        queue.push_back(std::move(event));
    }
}

// Must run after the lock is released, since each Note takes it.
void FleetSubscriber::SayFlooding(const std::vector<std::string>& gateways) {
    for (const std::string& gateway : gateways)
        Note(Words(InterfaceText("Fleet",
                                 "网关 %1 发送的多于控制台所能接收的：它在收件箱中的份额（%2 "
                                 "个报告）已满，它之后的报告被丢弃并计数",
                                 "gateway %1 sends more than the console takes: its share of the "
                                 "inbox (%2 reports) is full, and its further reports are dropped "
                                 "and counted"),
                   gateway, std::to_string(GatewayInboxShare(options_))));
}

// Swapping hands over the whole inbox at once and leaves the caller's emptied vector in its place,
// so the memory of both is used again. The load and wakeSent_ are reset under the same lock, so
// the next event posted wakes the feed's side again.
void FleetSubscriber::TakeEvents(std::vector<FleetEvent>& events) {
    std::lock_guard<std::mutex> lock(mutex_);
    events.clear();
    events.swap(inbox_);
    inboxLoad_ = Load{};
    wakeSent_ = false;
}

FleetCounts FleetSubscriber::Counts() const {
    // Copying under the lock gives counts from one moment, not halfway through an update.
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
}

}  // namespace quorrel
