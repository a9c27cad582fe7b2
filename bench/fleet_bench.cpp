// SPDX-License-Identifier: GPL-3.0-or-later
// A fleet on one machine: 8 headless gateways, each a process of its own with simulated
// scanners, publishing through the report feed's MQTT tap to one mosquitto broker, and one
// subscriber counting what arrives. Prints
//   fleet_gateways       the gateways that ran
//   fleet_reports_per_s  scan reports the gateways took per second, all together
//   fleet_msgs_per_s     messages they published per second, all together
//   fleet_lost           messages the broker acknowledged to a gateway that the subscriber
//                        never received
// The throttle is opened up (every RSSI change goes out) so that the broker, not the
// throttle, carries the load.
//
// Run without arguments; it starts the gateways as `quorrel-bench-fleet --gateway N PORT`.
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "device/device_list_box.h"
#include "device/hid_controller.h"
#include "device/sim_backend.h"
#include "pipeline/pipeline.h"
#include "pipeline/publish_wiring.h"
#include "publish/testing/test_broker.h"
#include "publish/testing/test_subscriber.h"

namespace quorrel {
namespace {

constexpr int kGateways = 8;
constexpr int kScannersPerGateway = 2;
constexpr double kReportsPerSecond = 500;  // per scanner
constexpr int kAdvertisers = 100;          // per scanner
constexpr int kSendingMs = 5000;
constexpr int kDrainMs = 300;
constexpr int kFlushMs = 20000;

// The gateways print nothing of the views; the log is dropped.
class QuietFrontend : public Frontend {
public:
    bool StopReceiving() override { return false; }
    bool ShowPackets() override { return false; }
    const FilterTexts& ReadFilterTexts() override { return texts_; }
    void LogText(const std::string&) override {}
    void RaiseSightingAlarm() override {}

private:
    FilterTexts texts_;
};

// One gateway: scanners, pipeline, publishing tap. Prints "reports sent dropped" at the end.
int RunGateway(int index, int port) {
    int argc = 1;
    char name[] = "quorrel-bench-fleet-gateway";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QuietFrontend frontend;
    SystemClock clock;
    SightingTable table;
    Pipeline pipeline(frontend, clock, table);
    auto backend = std::make_unique<SimBackend>();
    SimBackend& sim = *backend;
    ListBoxModel listBox;
    pipeline.AttachScanners(std::make_unique<HidController>(std::move(backend)), listBox);

    PublishOptions options;
    options.broker = {false, "127.0.0.1", port};
    options.prefix = "fleet";
    options.gateway = "gw" + std::to_string(index);
    options.throttle.rssiDelta = 1;
    options.throttle.minIntervalUs = 0;
    CompleteDefaults(options);
    PublishTap& tap = AddPublishTap(pipeline, options);

    QTimer::singleShot(0, [&] {
        for (int i = 0; i < kScannersPerGateway; ++i) {
            SimDeviceConfig config = SimScannerConfig(i, kReportsPerSecond, kAdvertisers);
            // Each gateway hears a neighbourhood of its own.
            config.scene.seed = uint32_t(1000 * index + i + 1);
            sim.Plug(config);
        }
    });
    QTimer::singleShot(kSendingMs, [&] { sim.StopSending(); });
    QTimer::singleShot(kSendingMs + kDrainMs, &app, &QCoreApplication::quit);
    app.exec();
    pipeline.StopScanners();
    tap.publisher().Stop(kFlushMs);
    PublishStatus status = tap.publisher().Status();
    TapCounts counts = tap.Counts();
    std::printf("%llu %llu %llu\n", static_cast<unsigned long long>(counts.seen),
                static_cast<unsigned long long>(status.sent),
                static_cast<unsigned long long>(status.dropped + status.reportsDropped));
    return 0;
}

struct Gateway {
    pid_t pid = -1;
    FILE* output = nullptr;
};

Gateway SpawnGateway(const char* self, int index, int port) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::string n = std::to_string(index);
        std::string p = std::to_string(port);
        execl(self, self, "--gateway", n.c_str(), p.c_str(), nullptr);
        _exit(127);
    }
    close(fds[1]);
    return {pid, fdopen(fds[0], "r")};
}

int RunFleet(const char* self) {
    testing::TestBroker broker(testing::BrokerSetup{});
    if (!broker.Start()) {
        std::fprintf(stderr, "the broker did not start: %s\n", broker.error().c_str());
        return 1;
    }
    testing::TestSubscriber subscriber({broker.port(), "fleet/+/BTtoMQTT/#"});
    if (!subscriber.Connect())
        return 1;
    auto start = std::chrono::steady_clock::now();
    std::vector<Gateway> gateways;
    for (int i = 0; i < kGateways; ++i)
        gateways.push_back(SpawnGateway(self, i, broker.port()));
    unsigned long long reports = 0, sent = 0, dropped = 0;
    int ran = 0;
    for (Gateway& gateway : gateways) {
        unsigned long long r = 0, s = 0, d = 0;
        if (gateway.output && std::fscanf(gateway.output, "%llu %llu %llu", &r, &s, &d) == 3) {
            reports += r;
            sent += s;
            dropped += d;
            ++ran;
        }
        if (gateway.output)
            std::fclose(gateway.output);
        waitpid(gateway.pid, nullptr, 0);
    }
    double seconds = kSendingMs / 1000.0;
    auto received = [&] { return subscriber.All().size(); };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (received() < sent && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)start;
    std::printf("fleet_gateways=%d\n", ran);
    std::printf("fleet_reports_per_s=%.0f\n", reports / seconds);
    std::printf("fleet_msgs_per_s=%.0f\n", sent / seconds);
    std::printf("fleet_lost=%lld\n",
                static_cast<long long>(sent) - static_cast<long long>(received()));
    if (dropped > 0)
        std::printf("fleet_dropped=%llu\n", dropped);
    return 0;
}

}  // namespace
}  // namespace quorrel

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--gateway")
        return quorrel::RunGateway(std::atoi(argv[2]), std::atoi(argv[3]));
    return quorrel::RunFleet(argv[0]);
}
