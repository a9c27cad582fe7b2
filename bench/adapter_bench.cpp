// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's adapter path at full speed: python3-dbusmock's BlueZ stand-in on a private
// bus sends PropertiesChanged for one device as fast as it can (each a new RSSI and new
// manufacturer data), and the pipeline turns each into a scan report, decodes it and tables
// it. Prints adapter_reports_per_s (reports in the table per second, from the first to the
// last) and adapter_reports_lost (signals sent that never became a report).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "device/tests/event_loop.h"
#include "pipeline/pipeline.h"
#include "private_bus.h"

namespace {

constexpr int kSignals = 20000;
constexpr int kStallMs = 3000;  // no new report for this long ends the run

class BenchFrontend : public quorrel::Frontend {
public:
    bool StopReceiving() override { return false; }
    bool ShowPackets() override { return false; }
    const quorrel::FilterTexts& ReadFilterTexts() override { return texts_; }
    void LogText(const std::string&) override {}
    void RaiseSightingAlarm() override {}

private:
    quorrel::FilterTexts texts_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quorrel::testing::PrivateBus bus;
    if (bus.address().empty() || !bus.StartBluez()) {
        std::fprintf(stderr,
                     "adapter bench: the private bus or the BlueZ stand-in did not start\n");
        return 1;
    }
    bus.AddAdapter(QStringLiteral("hci0"), QStringLiteral("Bench"));
    BenchFrontend frontend;
    quorrel::SystemClock clock;
    quorrel::SightingTable table;
    quorrel::Pipeline pipeline(frontend, clock, table);
    quorrel::ListBoxModel listBox;
    pipeline.AttachAdapters(bus.address(), listBox);
    if (!quorrel::testing::RunUntil([&] { return listBox.Count() == 1; }, 10000)) {
        std::fprintf(stderr, "adapter bench: the adapter was not listed\n");
        return 1;
    }
    QString device = bus.AddDevice(QStringLiteral("hci0"), QStringLiteral("C0:FF:EE:00:00:01"),
                                   QStringLiteral("Bench"));
    const auto& records = pipeline.session().records();
    quorrel::testing::RunUntil([&] { return records.size() == 1; }, 5000);
    const size_t before = records.size();

    bus.StartFlood(device, kSignals);
    QElapsedTimer clockRun;
    clockRun.start();
    qint64 firstMs = -1, lastMs = 0;
    size_t seen = before;
    while (clockRun.elapsed() - lastMs < kStallMs && seen - before < size_t{kSignals}) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (records.size() != seen) {
            seen = records.size();
            lastMs = clockRun.elapsed();
            if (firstMs < 0)
                firstMs = lastMs;
        }
    }
    const size_t got = seen - before;
    double seconds = firstMs < 0 ? 0 : (lastMs - firstMs) / 1000.0;
    std::printf("adapter_reports_per_s=%.0f\n", seconds > 0 ? (got - 1) / seconds : 0.0);
    std::printf("adapter_reports_lost=%zu\n", size_t{kSignals} - got);
    pipeline.StopScanners();
    return 0;
}
