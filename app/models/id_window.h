// SPDX-License-Identifier: GPL-3.0-or-later
// Values kept by a row's id, for the ids of a window that moves up. The record view's ids
// count every row since the view was last emptied while only the newest rows are kept, so a
// vector indexed by the id itself would grow for as long as the window runs; this one holds
// the ids from the lowest still asked about to the highest given.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorrel {

template <typename T>
class IdWindow {
public:
    // The value of `id`, or null when the window does not hold it.
    const T* Find(uint64_t id) const {
        return id >= base_ && id - base_ < values_.size() ? &values_[id - base_] : nullptr;
    }
    T* Find(uint64_t id) {
        return id >= base_ && id - base_ < values_.size() ? &values_[id - base_] : nullptr;
    }

    // The value of `id`; the window grows to hold it, with T{} for the ids it gains.
    T& At(uint64_t id) {
        if (values_.empty())
            base_ = id;
        if (id < base_) {
            values_.insert(values_.begin(), static_cast<size_t>(base_ - id), T{});
            base_ = id;
        } else if (id - base_ >= values_.size()) {
            values_.resize(static_cast<size_t>(id - base_) + 1);
        }
        return values_[static_cast<size_t>(id - base_)];
    }

    // The ids below `id` are asked about no more. Their values go once they are a quarter of
    // the window (and more than a few), so that letting one go costs a constant on average and
    // the window holds at most a third more than the ids in use.
    void DropBelow(uint64_t id) {
        if (id <= base_ || values_.empty())
            return;
        const size_t dead = static_cast<size_t>(std::min<uint64_t>(id - base_, values_.size()));
        if (dead == values_.size()) {
            values_.clear();
            return;
        }
        if (dead < kLeastDrop || dead * 4 < values_.size())
            return;
        values_.erase(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(dead));
        base_ += dead;
    }

    void Clear() {
        values_.clear();
        base_ = 0;
    }
    // The ids the window holds, for the tests and the benchmarks.
    size_t size() const { return values_.size(); }

private:
    static constexpr size_t kLeastDrop = 4096;

    std::vector<T> values_;
    uint64_t base_ = 0;  // the id of values_[0]
};

}  // namespace quorrel
