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
// Then the console (--mqtt-source) takes the gateways' raw reports (--mqtt-raw) back:
//   console_reports_per_s  16 gateways of simulated scanners publish through one broker while
//                          the console's kept session waits there; the console then connects
//                          and takes them all into its table: reports in the table per second
//                          of taking, the console's own capacity rather than the scanners'
//   console_check_ns_per_report  of that, the check of each report's values (report_check.h)
//   console_lost           8 gateways x 1,000 reports/s for 5 s, the console listening: reports
//                          the gateways' tables took minus reports in the console's table
//   bridge_lost            the same with the gateways on a site broker bridged to the central
//                          broker the console listens to
//
// Run without arguments; it starts the gateways as `quorrel-bench-fleet --gateway N PORT` and
// `quorrel-bench-fleet --raw-gateway N PORT RATE MS`.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "decode/scan_report_builder.h"
#include "decode/wall_clock.h"
#include "device/device_list_box.h"
#include "device/hid_controller.h"
#include "device/sim_backend.h"
#include "fleet/report_check.h"
#include "pipeline/pipeline.h"
#include "pipeline/publish_wiring.h"
#include "pipeline/testing/fleet_rig.h"
#include "publish/raw_report_batch.h"
#include "publish/testing/test_broker.h"
#include "publish/testing/test_subscriber.h"
#include "sightings/testing/quiet_frontend.h"

namespace quorrel {
namespace {

constexpr int kGateways = 8;
constexpr int kScannersPerGateway = 2;
constexpr double kReportsPerSecond = 500;  // per scanner
constexpr int kAdvertisers = 100;          // per scanner
constexpr int kSendingMs = 5000;
constexpr int kDrainMs = 300;
constexpr int kFlushMs = 20000;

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

// A gateway of two simulated scanners with raw publishing, `rate` reports a second in all,
// for `ms`. Prints the reports its table took once everything is acknowledged.
int RunRawGateway(int index, int port, double rate, int ms) {
    int argc = 1;
    char name[] = "quorrel-bench-fleet-raw-gateway";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    testing::SimGateway gateway(port, "gw" + std::to_string(index));
    QTimer::singleShot(0,
                       [&] { gateway.Plug(2, rate / 2, kAdvertisers, uint32_t(100 * index + 1)); });
    QTimer::singleShot(ms, [&] { gateway.sim->StopSending(); });
    QTimer::singleShot(ms + kDrainMs, &app, &QCoreApplication::quit);
    app.exec();
    gateway.Finish(kFlushMs);
    PublishStatus status = gateway.tap->publisher().Status();
    std::printf("%lld %llu\n", static_cast<long long>(testing::TotalCount(gateway.table)),
                static_cast<unsigned long long>(status.dropped + status.reportsDropped));
    return 0;
}

Gateway SpawnRawGateway(const char* self, int index, int port, double rate, int ms) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::string n = std::to_string(index), p = std::to_string(port);
        std::string r = std::to_string(rate), m = std::to_string(ms);
        execl(self, self, "--raw-gateway", n.c_str(), p.c_str(), r.c_str(), m.c_str(), nullptr);
        _exit(127);
    }
    close(fds[1]);
    return {pid, fdopen(fds[0], "r")};
}

// Runs `count` raw gateways to `port` and waits for them: the reports their tables took.
long long RunRawGateways(const char* self, int count, int port, double rate, int ms) {
    std::vector<Gateway> gateways;
    for (int i = 0; i < count; ++i)
        gateways.push_back(SpawnRawGateway(self, i, port, rate, ms));
    long long reports = 0;
    for (Gateway& gateway : gateways) {
        long long r = 0;
        unsigned long long d = 0;
        if (gateway.output && std::fscanf(gateway.output, "%lld %llu", &r, &d) == 2) {
            reports += r;
            if (d > 0)
                std::fprintf(stderr, "a gateway dropped %llu\n", d);
        }
        if (gateway.output)
            std::fclose(gateway.output);
        waitpid(gateway.pid, nullptr, 0);
    }
    return reports;
}

// Gateways to `gatewayPort` while the console listens on `consolePort`: sent minus taken.
long long LostThrough(const char* self, int gatewayPort, int consolePort) {
    testing::Console console(testing::LocalFleetOptions(consolePort), false);
    if (!console.Start())
        return -1;
    std::atomic<long long> sent{0};
    std::atomic<bool> done{false};
    // The gateways run in processes of their own while this loop feeds the console.
    std::thread gateways([&] {
        sent = RunRawGateways(self, 8, gatewayPort, 1000, kSendingMs);
        done = true;
    });
    testing::SpinUntil([&] { return done.load(); }, 120000);
    gateways.join();
    testing::SpinUntil([&] { return testing::TotalCount(console.table) >= sent; }, 30000);
    testing::SpinUntil([] { return false; }, 300);
    return sent - testing::TotalCount(console.table);
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The console's check of every report it takes from the network (fleet/report_check.h),
// alone: nanoseconds per report over full batches of scanner reports.
double ReportCheckNs() {
    RawBatchWriter writer;
    for (uint8_t i = 0;; ++i) {
        RawReport report;
        report.source = "Device VID=0AB6 PID=0165 (/dev/hidraw3)";
        report.arrivalUs = NowUs();
        const std::vector<uint8_t> bytes = BuildScanReport({0xCA, 0x11, 0, 0, 0, i}, -40 - i % 60,
                                                           std::vector<uint8_t>(i % 31, 0x11));
        report.bytes.assign(bytes.begin(), bytes.end());
        if (!writer.Fits(report))
            break;
        writer.Add(report);
    }
    const std::string payload = writer.Take();
    RawBatchIndex batch;
    std::string problem;
    IndexRawBatch(payload, batch, problem);
    const auto* bytes = reinterpret_cast<const uint8_t*>(payload.data());
    const int64_t now = NowUs();
    constexpr int kRounds = 2000;
    size_t refused = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        for (const RawReportRef& ref : batch.reports)
            refused += !ReportProblem(ref.arrivalUs, bytes + ref.offset, ref.size, now).empty();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return refused > 0 ? -1 : seconds * 1e9 / double(kRounds * batch.reports.size());
}

int RunConsole(const char* self) {
    int argc = 1;
    char name[] = "quorrel-bench-fleet";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    {
        testing::TestBroker broker(testing::BrokerSetup{});
        if (!broker.Start())
            return 1;
        // The console's session is made, then left waiting at the broker.
        FleetOptions options = testing::LocalFleetOptions(broker.port());
        options.keepSession = true;
        options.connection.clientId = "quorrel-bench-console";
        {
            testing::Console first(options);
            if (!first.Start())
                return 1;
        }
        long long sent = RunRawGateways(self, 16, broker.port(), 1000, 4000);
        testing::Console console(options, false);
        const double cpuBefore = ProcessCpuSeconds();
        auto start = std::chrono::steady_clock::now();
        console.Start();
        testing::SpinUntil([&] { return testing::TotalCount(console.table) >= sent; }, 60000);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("console_gateways=16\n");
        std::printf("console_reports=%lld\n",
                    static_cast<long long>(testing::TotalCount(console.table)));
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        std::printf("console_reports_per_s=%.0f\n", testing::TotalCount(console.table) / seconds);
        // The console's CPU per report (its feed and its network thread): on a machine shared
        // with other work the rate above varies with the load, this does not.
        std::printf("console_cpu_us_per_report=%.2f\n",
                    cpu * 1e6 / double(std::max<int64_t>(1, testing::TotalCount(console.table))));
    }
    std::printf("console_check_ns_per_report=%.1f\n", ReportCheckNs());
    {
        testing::TestBroker broker(testing::BrokerSetup{});
        if (!broker.Start())
            return 1;
        std::printf("console_lost=%lld\n", LostThrough(self, broker.port(), broker.port()));
    }
    {
        testing::TestBroker central(testing::BrokerSetup{});
        testing::BrokerSetup siteSetup;
        siteSetup.extraConfig = testing::BridgeTo(central.port());
        testing::TestBroker site(siteSetup);
        if (!central.Start() || !site.Start() ||
            !testing::WaitForBridge(site.port(), central.port()))
            return 1;
        std::printf("bridge_lost=%lld\n", LostThrough(self, site.port(), central.port()));
    }
    return 0;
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
    if (argc == 6 && std::string(argv[1]) == "--raw-gateway")
        return quorrel::RunRawGateway(std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]),
                                      std::atoi(argv[5]));
    if (argc == 2 && std::string(argv[1]) == "--console")
        return quorrel::RunConsole(argv[0]);
    int result = quorrel::RunFleet(argv[0]);
    return result != 0 ? result : quorrel::RunConsole(argv[0]);
}
