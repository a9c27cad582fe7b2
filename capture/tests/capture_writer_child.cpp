// Writes a capture the way a session does, until it is killed: reports arrive on the main
// thread every millisecond and a thread of its own writes them, flushing every 250 ms.
// Each report carries its number in its advertising data. Prints "ready" once the file has
// its first reports.
//
// Usage: quorrel-capture-writer-child FILE
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/pcapng_writer.h"
#include "decode/scan_report_builder.h"

namespace {

struct Pending {
    int64_t timeUs;
    std::vector<uint8_t> bytes;
};

int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quorrel;
    if (argc != 2)
        return 2;
    std::string error;
    auto writer = PcapngWriter::Create(argv[1], "Quorrel kill test", error);
    if (!writer) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    writer->AddSource({"Scanner", "/dev/hidraw0"});

    std::mutex mutex;
    std::vector<Pending> queue;
    std::thread thread([&] {
        std::vector<Pending> batch;
        bool told = false;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            {
                std::lock_guard<std::mutex> lock(mutex);
                batch.swap(queue);
            }
            for (const Pending& report : batch)
                writer->WriteReport(0, report.timeUs, 0, report.bytes.data(), report.bytes.size());
            batch.clear();
            writer->FlushIfOlderThan(std::chrono::milliseconds(250));
            if (!told && writer->reportsWritten() > 0) {
                std::puts("ready");
                std::fflush(stdout);
                told = true;
            }
        }
    });
    for (uint32_t number = 0;; ++number) {
        std::vector<uint8_t> data = {0x05, 0xFF, 0xFF, 0xFF, 0, 0};
        data[4] = static_cast<uint8_t>(number >> 8);
        data[5] = static_cast<uint8_t>(number);
        data[3] = static_cast<uint8_t>(number >> 16);
        Pending report{NowUs(), BuildScanReport({1, 2, 3, 4, 5, 6}, -60, data)};
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::move(report));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
