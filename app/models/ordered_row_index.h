// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a sorted or searched view, held in an order-statistics tree: inserting,
// removing and finding the position of one row cost O(log n), so a report that changes
// one row never re-sorts the whole view.
#pragma once

#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <string>

#include "app/models/id_window.h"

namespace quorrel {

// What a row is sorted by: a number (RSSI, count, a time) or a text (an address, a name),
// compared as case-folded UTF-8. Rows with equal values keep their designed order.
struct SortValue {
    int64_t number = 0;
    std::string text;
    bool operator==(const SortValue& other) const {
        return number == other.number && text == other.text;
    }
};

class OrderedRowIndex {
public:
    OrderedRowIndex();
    OrderedRowIndex(const OrderedRowIndex&) = delete;
    OrderedRowIndex& operator=(const OrderedRowIndex&) = delete;

    void Clear();
    // `id` is the row's identity in the designed order: a smaller id comes first among equals.
    void Insert(uint64_t id, SortValue value);
    void Erase(uint64_t id);
    bool Contains(uint64_t id) const {
        const uint8_t* present = present_.Find(id);
        return present && *present;
    }
    // The value the row was inserted with.
    bool HasValue(uint64_t id, const SortValue& value) const;
    // The rows below `id` have been erased and will not come back: what was kept beside the
    // tree for them goes.
    void DropBelow(uint64_t id);

    size_t size() const { return tree_.size(); }
    uint64_t IdAtRank(size_t rank) const { return tree_.find_by_order(rank)->id; }
    size_t RankOf(uint64_t id) const { return tree_.order_of_key(KeyOf(id)); }
    // The ids the values beside the tree are kept for, for the tests.
    size_t IdsHeld() const { return present_.size(); }

private:
    struct Key {
        int64_t number;
        uint64_t id;
    };
    // Texts live beside the tree, by id, so that a key stays 16 bytes; a view sorted by a
    // number holds no texts at all.
    struct KeyLess {
        const OrderedRowIndex* owner;
        bool operator()(const Key& a, const Key& b) const;
    };
    using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, KeyLess, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

    Key KeyOf(uint64_t id) const { return {*numbers_.Find(id), id}; }
    const std::string& TextOf(uint64_t id) const;

    // By id, over the ids from the lowest still in use: the record view's ids keep growing.
    IdWindow<int64_t> numbers_;
    IdWindow<std::string> texts_;  // empty while no row has a text
    IdWindow<uint8_t> present_;
    Tree tree_;
};

}  // namespace quorrel
