// SPDX-License-Identifier: GPL-3.0-or-later
// A fleet in one process, for the tests and the benchmarks: gateways of simulated scanners
// publishing to a broker, and a console taking their reports back, each with a pipeline and
// a sighting table of its own.
#pragma once

#include <QCoreApplication>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/device_list_box.h"
#include "device/hid_controller.h"
#include "device/sim_backend.h"
#include "fleet/fleet_options.h"
#include "pipeline/fleet_wiring.h"
#include "pipeline/pipeline.h"
#include "pipeline/publish_wiring.h"
#include "publish/testing/test_broker.h"
#include "publish/testing/test_subscriber.h"

namespace quorrel::testing {

// Shows nothing; keeps the log lines.
class RecordingFrontend : public Frontend {
public:
    bool StopReceiving() override { return false; }
    bool ShowPackets() override { return false; }
    const FilterTexts& ReadFilterTexts() override { return texts_; }
    void LogText(const std::string& text) override {
        if (!keep)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        log_.push_back(text);
    }
    void RaiseSightingAlarm() override {}
    bool Logged(const std::string& text) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& line : log_) {
            if (line == text)
                return true;
        }
        return false;
    }
    // The lines that hold `text`.
    size_t CountLogged(const std::string& text) const {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t count = 0;
        for (const std::string& line : log_)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // A benchmark drops the lines, as a console without a log panel would.
    bool keep = true;

private:
    FilterTexts texts_;
    mutable std::mutex mutex_;
    std::vector<std::string> log_;
};

inline bool SpinUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Every advertiser's count in `table`, by address.
inline std::map<std::string, int64_t> CountsByAddress(const SightingTable& table) {
    std::map<std::string, int64_t> counts;
    for (size_t i = 0; i < table.size(); ++i)
        counts[table[i].mac] += table[i].count;
    return counts;
}

inline int64_t TotalCount(const SightingTable& table) {
    int64_t total = 0;
    for (size_t i = 0; i < table.size(); ++i)
        total += table[i].count;
    return total;
}

// A gateway: simulated scanners, its pipeline, and publishing with raw reports (and with
// `rooms`, the distances of --mqtt-rooms).
struct SimGateway {
    SimGateway(int port, const std::string& name, bool raw = true,
               const std::string& prefix = "fleet", bool rooms = false)
        : pipeline(frontend, clock, table) {
        auto backend = std::make_unique<SimBackend>();
        sim = backend.get();
        pipeline.AttachScanners(std::make_unique<HidController>(std::move(backend)), listBox);
        PublishOptions options;
        options.broker.host = "127.0.0.1";
        options.broker.port = port;
        options.prefix = prefix;
        options.gateway = name;
        options.raw = raw;
        options.rooms = rooms;
        options.queueLimit = 1'000'000;
        CompleteDefaults(options);
        tap = &AddPublishTap(pipeline, options);
    }
    // Call with the event loop running (the controller lists devices from its first turn).
    void Plug(int scanners, double reportsPerSecond, int advertisers, uint32_t seed) {
        for (int i = 0; i < scanners; ++i) {
            SimDeviceConfig config = SimScannerConfig(i, reportsPerSecond, advertisers);
            config.scene.seed = seed + uint32_t(i);
            sim->Plug(config);
        }
    }
    // Stops the scanners and gives the publisher `flushMs` to send everything.
    void Finish(int flushMs = 20000) {
        sim->StopSending();
        pipeline.StopScanners();
        tap->publisher().Stop(flushMs);
    }

    RecordingFrontend frontend;
    SystemClock clock;
    SightingTable table;
    Pipeline pipeline;
    SimBackend* sim = nullptr;
    ListBoxModel listBox;
    PublishTap* tap = nullptr;
};

inline FleetOptions LocalFleetOptions(int port, const std::string& prefix = "fleet") {
    FleetOptions options;
    options.connection.broker.host = "127.0.0.1";
    options.connection.broker.port = port;
    options.connection.prefix = prefix;
    options.connection.clientId = "quorrel-console-test-" + std::to_string(port);
    return options;
}

// A console: a pipeline fed by the fleet.
struct Console {
    explicit Console(const FleetOptions& options, bool keepLog = true)
        : pipeline(frontend, clock, table), source(pipeline, options) {
        frontend.keep = keepLog;
    }
    // Connects and waits until the subscriptions are in place.
    bool Start() {
        std::string problem;
        if (!source.Start(problem))
            return false;
        bool connected = SpinUntil([&] { return source.subscriber().connected(); });
        // The subscriptions follow the connection in one round trip.
        SpinUntil([] { return false; }, 200);
        return connected;
    }

    RecordingFrontend frontend;
    SystemClock clock;
    SightingTable table;
    Pipeline pipeline;
    FleetSource source;
};

// Publishes one message with mosquitto_pub, as another program on the network would.
inline bool PublishByCommand(int port, const std::string& topic, const std::string& payload,
                             bool retain = false) {
    return RunCommand("mosquitto_pub -h 127.0.0.1 -p " + std::to_string(port) + " -q 1 " +
                      (retain ? "-r " : "") + "-t '" + topic + "' -m '" + payload + "'");
}

// A site broker's config lines that bridge the fleet's topics to a central broker on `port`,
// as docs/fleet.md shows for a real site.
inline std::string BridgeTo(int port) {
    return "connection central\naddress 127.0.0.1:" + std::to_string(port) +
           "\ntopic fleet/# out 1\ncleansession false\nremote_clientid quorrel-test-site\n";
}

// Waits until the bridge passes messages on: it connects on its own time.
inline bool WaitForBridge(int sitePort, int centralPort) {
    TestSubscriber::Setup setup;
    setup.port = centralPort;
    setup.topicFilter = "fleet/probe";
    TestSubscriber probe(setup);
    if (!probe.Connect())
        return false;
    return SpinUntil([&] {
        RunCommand("mosquitto_pub -h 127.0.0.1 -p " + std::to_string(sitePort) +
                   " -t fleet/probe -m up");
        return probe.WaitForCount("fleet/probe", 1, 200);
    });
}

}  // namespace quorrel::testing
