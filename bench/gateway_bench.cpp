// SPDX-License-Identifier: GPL-3.0-or-later
// A gateway left running in a busy place: the assembly of `quorrel-cli scan --mqtt` (table,
// publishing to a mosquitto broker of the benchmark's own on 127.0.0.1, history in an SQLite
// file) with forgetting on at its default of an hour, fed by simulated scanners through
// their reader threads and the hand-over, as real reports come. Every advertiser is heard
// once (an advert and its scan response) and never again, as phones' rotating private
// addresses are: 62 new advertisers a second, a crowd. The reports carry their own times,
// 8 ms apart (125 reports a second), so that the table reaches its steady size (an hour of
// advertisers, about 225,000) after 450,000 reports however fast the machine runs; with
// QUORREL_BENCH_TRACE set, the size and the memory are printed every 500,000 reports.
//   gateway_rss_mb_1m / _10m   resident memory after 1,000,000 and 10,000,000 reports
//   gateway_rss_growth_mb       what months would add: the mean of the resident memory over
//                               the last million reports less its mean over the million
//                               after the first. The memory is read every 100,000 reports;
//                               the bounded queues (64 Ki reports for publishing and for the
//                               history) fill and drain between readings, so one reading
//                               alone is off by up to 20 MB either way.
//   gateway_advertisers_kept    the table's size at the end (an hour of advertisers)
//   gateway_forgotten           advertisers forgotten on the way
//   gateway_reports_per_s       reports through the whole assembly per second of wall time
//   gateway_publish_dropped     reports the publisher could not take in time (it runs far
//                               faster than a broker takes messages; counted, not lost silently)
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "decode/scan_report_builder.h"
#include "decode/wall_clock.h"
#include "device/device_list_box.h"
#include "device/hid_controller.h"
#include "device/sim_backend.h"
#include "pipeline/pipeline.h"
#include "pipeline/pipeline_assembly.h"
#include "publish/publish_tap.h"
#include "publish/testing/test_broker.h"
#include "sightings/testing/quiet_frontend.h"
#include "store/history_tap.h"

namespace quorrel {
namespace {

constexpr long long kReports = 10'000'000;
constexpr long long kFirstMark = 1'000'000;
constexpr long long kSampleEvery = 100'000;
constexpr int kSamplesPerWindow = 10;
constexpr int64_t kReportSpacingUs = 8000;
constexpr long long kInFlight = 4096;

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The reports' own times: each report sent moves the clock on by the spacing, and the last
// one lands on today.
class ReportPacedClock : public Clock {
public:
    explicit ReportPacedClock(const std::atomic<long long>& sent)
        : sent_(sent), startUs_(NowUsOfSystem() - kReports * kReportSpacingUs) {}
    int64_t NowMs() override { return NowUs() / 1000; }
    int64_t NowUs() override { return startUs_ + sent_.load() * kReportSpacingUs; }

private:
    static int64_t NowUsOfSystem() { return ::quorrel::NowUs(); }
    const std::atomic<long long>& sent_;
    const int64_t startUs_;
};

// Report `n`: advertiser n / 2, its advert or its scan response; one in a hundred has a name.
std::vector<uint8_t> ReportOf(long long n) {
    const long long advertiser = n / 2;
    const std::array<uint8_t, 6> address = {uint8_t(0x40 | ((advertiser >> 40) & 0x3F)),
                                            uint8_t(advertiser >> 32),
                                            uint8_t(advertiser >> 24),
                                            uint8_t(advertiser >> 16),
                                            uint8_t(advertiser >> 8),
                                            uint8_t(advertiser)};
    std::vector<uint8_t> adv = {0x02, 0x01, 0x1A, 0x07, 0xFF, 0x4C, 0x00, 0x10, 0x02, 0x0B, 0x00};
    if (n % 2 == 1)
        adv = {0x05, 0xFF, 0x4C, 0x00, 0x09, 0x06};
    if (advertiser % 100 == 0 && n % 2 == 1)
        adv = {0x06, 0x09, 'P', 'h', 'o', 'n', 'e'};
    return BuildScanReport(address, -40 - int(advertiser % 60), adv);
}

int Run() {
    testing::TestBroker broker(testing::BrokerSetup{});
    if (!broker.Start()) {
        std::fprintf(stderr, "quorrel-bench-gateway: no broker: %s\n", broker.error().c_str());
        return 1;
    }
    char folder[] = "/tmp/quorrel-bench-gateway-XXXXXX";
    if (!mkdtemp(folder))
        return 1;

    std::atomic<long long> sent{0};
    QuietFrontend frontend;
    ReportPacedClock clock(sent);
    SightingTable table;
    Pipeline pipeline(frontend, clock, table);
    auto backend = std::make_unique<SimBackend>();
    SimBackend* sim = backend.get();
    sim->Plug(SimScannerConfig(0, 0));
    sim->Plug(SimScannerConfig(1, 0));
    const std::vector<std::string> paths = sim->Paths();
    ListBoxModel listBox;
    pipeline.AttachScanners(std::make_unique<HidController>(std::move(backend)), listBox);

    PipelineOptions options;
    options.forgetAfterSeconds = 3600;
    options.recordRows = 0;
    options.publish = true;
    options.publishing.broker.host = "127.0.0.1";
    options.publishing.broker.port = broker.port();
    options.publishing.gateway = "bench";
    options.publishing.discoveryPrefix = "homeassistant";
    CompleteDefaults(options.publishing);
    HistoryOptions history;
    history.path = std::string(folder) + "/history.sqlite";
    options.history = history;
    std::string captureError;
    const PipelineTaps taps = AddTaps(pipeline, options, captureError);

    while (listBox.Count() < 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::atomic<long long> taken{0};
    struct Counting : ReportTap {
        std::atomic<long long>& taken;
        explicit Counting(std::atomic<long long>& t) : taken(t) {}
        void OnReport(const FeedReport&, const DecodedReport&) override { ++taken; }
        TapCounts Counts() const override { return {"bench", 0, 0}; }
    };
    pipeline.Add<Counting>(taken);

    std::atomic<bool> done{false};
    std::thread radio([&] {
        for (long long n = 0; n < kReports; ++n) {
            while (n - taken.load() >= kInFlight)
                std::this_thread::yield();
            sim->Inject(paths[size_t(n % 2)], ReportOf(n));
            ++sent;
        }
        done = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const bool trace = std::getenv("QUORREL_BENCH_TRACE") != nullptr;
    std::vector<double> samples;  // one every kSampleEvery reports
    while (!done || taken.load() < kReports) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const long long next = (long long)(samples.size() + 1) * kSampleEvery;
        if (taken.load() >= next && next <= kReports) {
            samples.push_back(ResidentMb());
            if (trace)
                std::fprintf(stderr, "reports=%lld rss_mb=%.1f advertisers_kept=%zu\n", next,
                             samples.back(), table.size());
        }
    }
    radio.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto meanOf = [&samples](size_t first) {
        double sum = 0;
        for (size_t i = first; i < first + kSamplesPerWindow && i < samples.size(); ++i)
            sum += samples[i];
        return sum / kSamplesPerWindow;
    };
    const size_t firstMark = size_t(kFirstMark / kSampleEvery) - 1;
    const double rssAtFirstMark = samples[firstMark];
    const double rssAtEnd = samples.back();
    const double growth = meanOf(samples.size() - kSamplesPerWindow) - meanOf(firstMark);

    std::printf("gateway_reports=%lld\n", kReports);
    std::printf("gateway_advertisers=%lld\n", kReports / 2);
    std::printf("gateway_rss_mb_1m=%.1f\n", rssAtFirstMark);
    std::printf("gateway_rss_mb_10m=%.1f\n", rssAtEnd);
    std::printf("gateway_rss_growth_mb=%.1f\n", growth);
    std::printf("gateway_advertisers_kept=%zu\n", table.size());
    std::printf("gateway_record_rows_kept=%zu\n", pipeline.session().records().size());
    std::printf("gateway_forgotten=%llu\n",
                static_cast<unsigned long long>(pipeline.feed().forgotten()));
    std::printf("gateway_reports_per_s=%.0f\n", double(kReports) / seconds);
    if (taps.publishing)
        std::printf(
            "gateway_publish_dropped=%llu\n",
            static_cast<unsigned long long>(taps.publishing->publisher().Status().reportsDropped));
    std::fflush(stdout);
    pipeline.StopScanners();
    if (taps.publishing)
        taps.publishing->publisher().Stop(1000);
    if (std::system((std::string("rm -rf ") + folder).c_str()) != 0)
        std::fprintf(stderr, "quorrel-bench-gateway: %s is left behind\n", folder);
    return 0;
}

}  // namespace
}  // namespace quorrel

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return quorrel::Run();
}
