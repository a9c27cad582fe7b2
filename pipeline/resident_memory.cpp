// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/resident_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace quorrel {

namespace {

std::optional<uint64_t> StatmResidentBytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return std::nullopt;
    // The first two numbers are the total size and the resident set, in pages.
    unsigned long long size = 0;
    unsigned long long resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (read != 2 || pageSize <= 0)
        return std::nullopt;
    return uint64_t(resident) * uint64_t(pageSize);
}

std::optional<uint64_t> PeakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss <= 0)
        return std::nullopt;
    // Kilobytes on Linux and the BSDs; macOS, which counts bytes, has no /proc either, but
    // neither is a system this program is built for.
    return uint64_t(usage.ru_maxrss) * 1024;
}

}  // namespace

std::optional<uint64_t> ResidentBytes() {
    if (std::optional<uint64_t> bytes = StatmResidentBytes())
        return bytes;
    return PeakResidentBytes();
}

}  // namespace quorrel
