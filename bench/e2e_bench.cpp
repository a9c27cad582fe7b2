// SPDX-License-Identifier: GPL-3.0-or-later
// End to end, offscreen: simulated scanners at the USB full-speed limit, their reader threads,
// the hand-over to the GUI thread and the window. Prints e2e_reports_per_s (reports handled
// per second while the scanners sent) and e2e_lost (reports sent minus reports handled). A tap
// that spends 200 µs on every report on its own thread, as a writer to a slow disk or network
// would, rides along: e2e_tap_lost counts the reports it never got to. The history store
// rides along too, on a file of its own: e2e_store_lost counts the reports it did not commit.
// Publishing rides along as well, to a mosquitto broker of the benchmark's own at the default
// throttling: e2e_mqtt_lost counts the reports the publishing tap dropped, the messages its
// queue dropped, and the messages the broker acknowledged that a subscriber never received.
// The session is recorded as the window records it, to a capture folder in a temporary
// directory: e2e_capture_lost counts the reports sent that the capture file does not hold.
// The same run twice more: with two processes of the benchmark's own spinning on the machine's
// cores all along (e2e_lost_loaded), and with the GUI thread blocked for 2 s in the middle of
// the sending (e2e_lost_gui_stall). sensor_decodes_per_report counts the sensor decoder's runs
// in the first run per report handled: the Sensors tab, the history and publishing all read
// each report's sensor, which its analysis makes once.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/capture_controls.h"
#include "app/main_window.h"
#include "app/quorrel_application.h"
#include "app/tests/window_under_test.h"
#include "capture/capture_reader.h"
#include "device/hid_controller.h"
#include "device/sim_backend.h"
#include "dissect/sensors/sensor_reading.h"
#include "feed/bounded_queue_worker.h"
#include "pipeline/history.h"
#include "pipeline/publish_wiring.h"
#include "publish/testing/test_broker.h"
#include "publish/testing/test_subscriber.h"

namespace {

constexpr int kScanners = 4;
constexpr double kReportsPerSecond = 1000;  // one report per 1 ms USB frame
constexpr int kSendingMs = 3000;
constexpr int kDrainMs = 300;
constexpr int kStallMs = 2000;
constexpr int kSettleMs = 500;
constexpr int kAdvertisers = 50;  // per scanner

// Waits 200 µs per report on its own thread; the feed only copies a token into its queue.
class SlowTap : public quorrel::ReportTap {
public:
    SlowTap()
        : worker_(kQueueBound, [this](std::vector<char>& batch) {
              for (size_t i = 0; i < batch.size(); ++i)
                  std::this_thread::sleep_until(std::chrono::steady_clock::now() + kWorkPerReport);
              done_ += batch.size();
          }) {}
    void OnReport(const quorrel::FeedReport&, const quorrel::DecodedReport& decoded) override {
        if (decoded.IsScan())
            worker_.Push(1);
    }
    quorrel::TapCounts Counts() const override {
        return {"slow", worker_.accepted(), worker_.dropped()};
    }
    uint64_t Finish() {
        worker_.Flush();
        return done_;
    }

private:
    static constexpr size_t kQueueBound = 65536;
    static constexpr auto kWorkPerReport = std::chrono::microseconds(200);
    std::atomic<uint64_t> done_{0};
    quorrel::BoundedQueueWorker<char> worker_;
};

// Counts the reports a capture file holds.
class CountingSink : public quorrel::CaptureSink {
public:
    void OnSource(uint32_t, const quorrel::CaptureSource&) override {}
    void OnReport(const quorrel::CaptureReport&) override { ++reports; }
    uint64_t reports = 0;
};

// Processes that keep every core busy until they are stopped, as other programs would.
class Spinners {
public:
    explicit Spinners(int count) {
        for (int i = 0; i < count; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                for (volatile unsigned long n = 0;; n = n + 1) {
                }
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    ~Spinners() {
        for (pid_t pid : pids_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> pids_;
};

enum class Load { kNone, kSpinners, kGuiStall };

// One run of the whole path; with Load::kNone it prints every figure, otherwise only what the
// load costs in lost reports, under `lostName`.
void Run(QCoreApplication& app, Load load, const char* lostName) {
    std::unique_ptr<Spinners> spinners;
    if (load == Load::kSpinners)
        spinners = std::make_unique<Spinners>(2);
    quorrel::SystemClock clock;
    quorrel::SightingTable table;
    auto backend = std::make_unique<quorrel::SimBackend>();
    quorrel::SimBackend& sim = *backend;
    auto controller = std::make_unique<quorrel::HidController>(std::move(backend));
    auto start = std::chrono::steady_clock::now();
    const uint64_t decodesBefore = quorrel::SensorDecoderRuns();
    QObject::connect(controller.get(), &quorrel::HidController::OnDeviceChange,
                     [&] { start = std::chrono::steady_clock::now(); });
    quorrel::testing::WindowUnderTest form(table, clock, std::move(controller));
    auto& slowTap = form.pipeline().Add<SlowTap>();
    QTemporaryDir captureFolder;
    quorrel::CaptureOptions captureOptions;
    captureOptions.folder = captureFolder.path();
    quorrel::CaptureControls captures(form, captureOptions);
    QTemporaryDir historyDir;
    quorrel::HistoryOptions history;
    history.path = historyDir.filePath(QStringLiteral("history.sqlite")).toStdString();
    history.onError = [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
    };
    quorrel::HistoryTap& historyTap = quorrel::AddHistoryTap(form.pipeline(), history);
    quorrel::testing::TestBroker broker(quorrel::testing::BrokerSetup{});
    if (!broker.Start())
        std::fprintf(stderr, "the broker did not start: %s\n", broker.error().c_str());
    quorrel::testing::TestSubscriber subscriber({broker.port(), "home/e2e/BTtoMQTT/#"});
    subscriber.Connect();
    quorrel::PublishOptions publishing;
    publishing.broker = {false, "127.0.0.1", broker.port()};
    publishing.gateway = "e2e";
    quorrel::CompleteDefaults(publishing);
    quorrel::PublishTap& publishTap = quorrel::AddPublishTap(form.pipeline(), publishing);
    form.show();

    // The window's first layout and paint (fonts, styles) take a while once; the scanners
    // are plugged in after that, and the list is rebuilt as on any hotplug.
    QTimer::singleShot(kSettleMs, [&] {
        for (int i = 0; i < kScanners; ++i)
            sim.Plug(quorrel::SimScannerConfig(i, kReportsPerSecond, kAdvertisers));
    });
    if (load == Load::kGuiStall) {
        QTimer::singleShot(kSettleMs + (kSendingMs - kStallMs) / 2, [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(kStallMs));
        });
    }
    double seconds = 0;
    QTimer::singleShot(kSettleMs + kSendingMs, [&] {
        sim.StopSending();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    // Reports already read when sending stopped are still handed over; then count.
    uint64_t sent = 0;
    uint64_t handled = 0;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&] {
        if (form.pipeline().controller()->handOver().inbox().Waiting() > 0)
            return;  // still draining what a stall or a busy machine left waiting
        counter.stop();
        for (const std::string& path : sim.Paths())
            sent += sim.Stats(path).sent;
        // Every scan report adds one record row while the receive filter is off.
        handled = form.session().records().size();
        app.quit();
    });
    QTimer::singleShot(kSettleMs + kSendingMs + kDrainMs, [&] { counter.start(50); });
    app.exec();

    const long long lost = static_cast<long long>(sent) - static_cast<long long>(handled);
    if (load != Load::kNone) {
        std::printf("%s=%lld\n", lostName, lost);
        std::fflush(stdout);
        return;
    }

    std::printf("e2e_reports_per_s=%.0f\n", static_cast<double>(handled) / seconds);
    std::printf("%s=%lld\n", lostName, lost);
    std::printf(
        "sensor_decodes_per_report=%.2f\n",
        double(quorrel::SensorDecoderRuns() - decodesBefore) / double(handled ? handled : 1));
    uint64_t tapped = slowTap.Finish();
    std::printf("e2e_tap_lost=%lld\n",
                static_cast<long long>(sent) - static_cast<long long>(tapped));
    historyTap.store().Flush();
    std::printf(
        "e2e_store_lost=%lld\n",
        static_cast<long long>(sent) - static_cast<long long>(historyTap.store().committed()));
    publishTap.publisher().Stop(10000);
    quorrel::PublishStatus published = publishTap.publisher().Status();
    subscriber.WaitFor([&](const auto& all) { return all.size() >= published.sent; }, 10000);
    std::printf("e2e_mqtt_lost=%lld\n", static_cast<long long>(published.reportsDropped +
                                                               published.dropped + published.sent) -
                                            static_cast<long long>(subscriber.All().size()));
    captures.FlushSessionCapture();
    CountingSink recorded;
    quorrel::CaptureReadResult read =
        quorrel::ReadCaptureFile(captures.sessionCapturePath().toStdString(), recorded);
    if (!read.ok)
        std::fprintf(stderr, "%s\n", read.error.c_str());
    std::printf("e2e_capture_lost=%lld\n",
                static_cast<long long>(sent) - static_cast<long long>(recorded.reports));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuorrelApplication app(argc, argv);
    Run(app, Load::kNone, "e2e_lost");
    Run(app, Load::kSpinners, "e2e_lost_loaded");
    Run(app, Load::kGuiStall, "e2e_lost_gui_stall");
    return 0;
}
