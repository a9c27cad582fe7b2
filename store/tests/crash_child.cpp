// SPDX-License-Identifier: GPL-3.0-or-later
// Submits reports to a history store until it is killed. After each batch it prints how many
// reports it has handed over so far, so that the test that kills it knows what was
// submitted by when. The store's message goes to standard error.
//
// A second argument limits the size of every file the program writes, in bytes: writes
// beyond it fail as they would on a full disk.
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "decode/wall_clock.h"
#include "sightings/sighting_table.h"
#include "store/history_store.h"

int main(int argc, char** argv) {
    using namespace quorrel;
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s DATABASE [FILE_SIZE_LIMIT]\n", argv[0]);
        return 2;
    }
    if (argc == 3) {
        // Without this the first write beyond the limit would end the program.
        signal(SIGXFSZ, SIG_IGN);
        rlim_t limit = std::strtoull(argv[2], nullptr, 10);
        rlimit fileSize{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            return 2;
    }
    HistoryOptions options;
    options.path = argv[1];
    options.onError = [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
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
