// SPDX-License-Identifier: GPL-3.0-or-later
// The hashes of one gateway's latest raw batches, to know a batch delivered again. QoS 1
// delivers at least once: after a broker restarts, a gateway sends again what the broker had
// not acknowledged, and the broker what the console had not, though each may have passed
// already. Every batch holds its reports' arrival times in microseconds, so the same bytes
// from the same gateway are the same batch.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace quorrel {

class RecentBatches {
public:
    // A redelivery comes within the broker's in-flight window, some tens of messages; 256
    // batches are some 25 s of a busy gateway, in 2 KiB.
    static constexpr size_t kSize = 256;

    // True if `hash` is among the latest kSize; otherwise it joins them in place of the
    // oldest.
    bool Repeated(uint64_t hash) {
        for (size_t i = 0; i < size_; ++i) {
            if (hashes_[i] == hash)
                return true;
        }
        hashes_[next_] = hash;
        next_ = (next_ + 1) % kSize;
        size_ = std::min(size_ + 1, kSize);
        return false;
    }

private:
    std::array<uint64_t, kSize> hashes_{};
    size_t next_ = 0;
    size_t size_ = 0;
};

}  // namespace quorrel
