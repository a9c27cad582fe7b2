// SPDX-License-Identifier: GPL-3.0-or-later
// Publishing figures against a mosquitto broker of the benchmark's own on 127.0.0.1:
//   mqtt_msgs_per_s  PUBACKs the broker sent for our messages at QoS 1, per second of wall
//                    time from the first report handed to the publisher until the broker has
//                    acknowledged the last one (no subscriber: the publishing side's rate).
//                    Only acknowledged messages count, so nothing still queued or in flight
//                    flatters the figure.
//   mqtt_publisher_cpu_us_per_msg  CPU time of the publishing process (all its threads,
//                    including the loop that feeds the reports, not the broker's) per message
//                    in that run: what the rate would be bounded by on an idle core
//   mqtt_broker_cpu_us_per_msg  the broker's CPU time per message in the same run; on a
//                    shared machine the two together bound the rate
//   mqtt_lost        messages that never reached a subscriber with a kept session when the
//                    broker is stopped and started again in the middle of the stream, with
//                    the queue's bound above the stream's length
#include <sys/resource.h>

#include <unistd.h>
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "decode/wall_clock.h"
#include "publish/advertiser_message.h"
#include "publish/publisher.h"
#include "publish/testing/ad_fields_of_block.h"
#include "publish/testing/test_broker.h"
#include "publish/testing/test_subscriber.h"

namespace quorrel {
namespace {

using testing::BrokerSetup;
using testing::ReceivedMessage;
using testing::TestBroker;
using testing::TestSubscriber;

constexpr int kAdvertisers = 1000;
constexpr int kRateMessages = 200'000;
constexpr int kRestartMessages = 20'000;
// Reports handed over and not yet acknowledged at most: below the publisher's input bound.
constexpr uint64_t kAhead = 20'000;

bool SpinUntil(const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string Address(int n) {
    char text[18];
    std::snprintf(text, sizeof text, "00:00:00:%02X:%02X:%02X", (n >> 16) & 0xFF, (n >> 8) & 0xFF,
                  n & 0xFF);
    return text;
}

// Report `n`: one of kAdvertisers addresses with a payload of its own, so the throttle lets
// every one through as changed.
AdvertiserReport Report(int n, int advertisers) {
    AdvertiserReport report;
    report.address = Address(n % advertisers);
    report.rssi = -60;
    report.arrivalUs = NowUs();
    report.advData = std::string("\x02\x01\x06\x05\xFF\xFF\xFF", 7) +
                     std::string(reinterpret_cast<const char*>(&n), 2);
    report.fields = quorrel::testing::AdFieldsOfBlock(report.advData);
    report.count = n;
    report.scanner = "bench";
    return report;
}

PublishOptions BenchOptions(int port) {
    PublishOptions options;
    options.broker = {false, "127.0.0.1", port};
    options.gateway = "bench";
    options.queueLimit = 1'000'000;
    CompleteDefaults(options);
    return options;
}

// Hands over `count` reports, never more than kAhead ahead of the broker's acknowledgements;
// `between` runs after each report.
void Feed(Publisher& publisher, int count, int advertisers,
          const std::function<void(int)>& between = nullptr) {
    for (int n = 0; n < count; ++n) {
        while (uint64_t(n) > publisher.Status().sent + kAhead)
            SpinUntil([&] { return uint64_t(n) <= publisher.Status().sent + kAhead; }, 60000);
        publisher.Submit(Report(n, advertisers));
        if (between)
            between(n);
    }
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// User and system time of another process, from /proc; 0 when it cannot be read.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    // The command name may hold spaces; the fields after it are counted from its closing ')'.
    size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(nameEnd + 2));
    std::string field;
    unsigned long long userTicks = 0;
    unsigned long long systemTicks = 0;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 13 && fields >> field; ++i) {
    }
    fields >> userTicks >> systemTicks;
    return double(userTicks + systemTicks) / double(sysconf(_SC_CLK_TCK));
}

struct RateFigures {
    double messagesPerSecond = 0;
    double publisherCpuMicrosPerMessage = 0;
    double brokerCpuMicrosPerMessage = 0;
};

RateFigures MessagesPerSecond() {
    RateFigures figures;
    TestBroker broker(BrokerSetup{});
    if (!broker.Start())
        return figures;
    Publisher publisher(BenchOptions(broker.port()));
    publisher.Start();
    SpinUntil([&] { return publisher.Status().state == LinkState::kConnected; }, 10000);
    auto start = std::chrono::steady_clock::now();
    double cpuStart = CpuSeconds();
    double brokerCpuStart = ProcessCpuSeconds(broker.pid());
    Feed(publisher, kRateMessages, kAdvertisers);
    SpinUntil([&] { return publisher.Status().sent >= uint64_t(kRateMessages); }, 120000);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.publisherCpuMicrosPerMessage = (CpuSeconds() - cpuStart) * 1e6 / kRateMessages;
    figures.brokerCpuMicrosPerMessage =
        (ProcessCpuSeconds(broker.pid()) - brokerCpuStart) * 1e6 / kRateMessages;
    figures.messagesPerSecond = double(publisher.Status().sent) / seconds;
    return figures;
}

int LostAcrossRestart() {
    BrokerSetup setup;
    setup.persistence = true;
    TestBroker broker(setup);
    if (!broker.Start())
        return -1;
    TestSubscriber::Setup watch{broker.port(), "home/bench/BTtoMQTT/#", "quorrel-bench-counter",
                                false};
    TestSubscriber subscriber(watch);
    subscriber.Connect();
    Publisher publisher(BenchOptions(broker.port()));
    publisher.Start();
    SpinUntil([&] { return publisher.Status().state == LinkState::kConnected; }, 10000);
    // Every message its own advertiser, so the subscriber can tell which ones came.
    Feed(publisher, kRestartMessages, kRestartMessages, [&](int n) {
        if (n == kRestartMessages / 2) {
            broker.Stop();
            broker.Start();
        }
    });
    auto distinct = [](const std::vector<ReceivedMessage>& messages) {
        std::set<std::string> topics;
        for (const ReceivedMessage& message : messages)
            topics.insert(message.topic);
        return topics.size();
    };
    // Counted now and then rather than on every message, which would cost more than the
    // broker does.
    SpinUntil([&] { return distinct(subscriber.All()) >= size_t(kRestartMessages); }, 60000);
    return kRestartMessages - int(distinct(subscriber.All()));
}

}  // namespace
}  // namespace quorrel

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quorrel::RateFigures rate = quorrel::MessagesPerSecond();
    std::printf("mqtt_msgs_per_s=%.0f\n", rate.messagesPerSecond);
    std::printf("mqtt_publisher_cpu_us_per_msg=%.1f\n", rate.publisherCpuMicrosPerMessage);
    std::printf("mqtt_broker_cpu_us_per_msg=%.1f\n", rate.brokerCpuMicrosPerMessage);
    std::printf("mqtt_lost=%d\n", quorrel::LostAcrossRestart());
    return 0;
}
