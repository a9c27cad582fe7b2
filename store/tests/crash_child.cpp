// Submits reports to a history store until it is killed. After each batch it prints how many
// reports it has handed over so far, so that the test that kills it knows what was
// submitted by when.
#include <chrono>
#include <cstdio>
#include <thread>

#include "sightings/sighting_table.h"
#include "store/history_store.h"

int main(int argc, char** argv) {
    using namespace quorrel;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
        return 2;
    }
    HistoryOptions options;
    options.path = argv[1];
    options.onError = [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
    };
    HistoryStore store(options);
    SightingTable table;
    char address[18];
    const uint8_t adv[] = {2, 1, 6, 3, 3, 0xAA, 0xFE};
    for (uint64_t submitted = 0;;) {
        for (int i = 0; i < 200; ++i, ++submitted) {
            std::snprintf(address, sizeof address, "C0:00:00:00:00:%02X",
                          static_cast<unsigned>(submitted % 64));
            int64_t now = NowUs();
            size_t index = table.RecordSighting(address, -40 - int(submitted % 50), now / 1000000);
            if (!store.Submit(MakeStoredReport(table[index], now, 0, adv, sizeof adv)))
                std::fprintf(stderr, "dropped a report\n");
        }
        std::printf("%llu\n", static_cast<unsigned long long>(submitted));
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
