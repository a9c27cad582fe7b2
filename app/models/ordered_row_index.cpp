// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/models/ordered_row_index.h"

namespace quorrel {

bool OrderedRowIndex::KeyLess::operator()(const Key& a, const Key& b) const {
    if (a.number != b.number)
        return a.number < b.number;
    if (a.id == b.id)
        return false;
    const int byText = owner->TextOf(a.id).compare(owner->TextOf(b.id));
    if (byText != 0)
        return byText < 0;
    return a.id < b.id;
}

OrderedRowIndex::OrderedRowIndex() : tree_(KeyLess{this}) {}

const std::string& OrderedRowIndex::TextOf(uint32_t id) const {
    static const std::string kNoText;
    return id < texts_.size() ? texts_[id] : kNoText;
}

void OrderedRowIndex::Clear() {
    tree_.clear();
    numbers_.clear();
    texts_.clear();
    present_.clear();
}

void OrderedRowIndex::Insert(uint32_t id, SortValue value) {
    if (Contains(id))
        Erase(id);
    if (id >= present_.size()) {
        present_.resize(id + 1, 0);
        numbers_.resize(id + 1, 0);
    }
    if (!value.text.empty() && id >= texts_.size())
        texts_.resize(id + 1);
    numbers_[id] = value.number;
    if (id < texts_.size())
        texts_[id] = std::move(value.text);
    present_[id] = 1;
    tree_.insert(KeyOf(id));
}

void OrderedRowIndex::Erase(uint32_t id) {
    if (!Contains(id))
        return;
    tree_.erase(KeyOf(id));
    present_[id] = 0;
    if (id < texts_.size())
        std::string().swap(texts_[id]);
}

bool OrderedRowIndex::HasValue(uint32_t id, const SortValue& value) const {
    return Contains(id) && numbers_[id] == value.number && TextOf(id) == value.text;
}

}  // namespace quorrel
