// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/models/ordered_row_index.h"

namespace quorrel {

// Keeps row ids in a tree ordered by number, then text, then id, with the numbers and texts held
// beside the tree by id. The comparator and KeyOf read those stores, so a row's values must be in
// place before its key is inserted and stay unchanged until the key is erased.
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

const std::string& OrderedRowIndex::TextOf(uint64_t id) const {
    static const std::string kNoText;
    const std::string* text = texts_.Find(id);
    return text ? *text : kNoText;
}

void OrderedRowIndex::Clear() {
    tree_.clear();
    numbers_.Clear();
    texts_.Clear();
    present_.Clear();
}

void OrderedRowIndex::Insert(uint64_t id, SortValue value) {
    // The old key has to leave while the old number and text can still find it in the tree.
    if (Contains(id))
        Erase(id);
    numbers_.At(id) = value.number;
    if (!value.text.empty())
        texts_.At(id) = std::move(value.text);
    else if (std::string* text = texts_.Find(id))
        text->clear();
    present_.At(id) = 1;
    tree_.insert(KeyOf(id));
}

void OrderedRowIndex::Erase(uint64_t id) {
    if (!Contains(id))
        return;
    tree_.erase(KeyOf(id));
    *present_.Find(id) = 0;
    // The swap hands the text's buffer to a temporary, which frees it.
    if (std::string* text = texts_.Find(id))
        std::string().swap(*text);
}

void OrderedRowIndex::DropBelow(uint64_t id) {
    numbers_.DropBelow(id);
    texts_.DropBelow(id);
    present_.DropBelow(id);
}

bool OrderedRowIndex::HasValue(uint64_t id, const SortValue& value) const {
    return Contains(id) && *numbers_.Find(id) == value.number && TextOf(id) == value.text;
}

}  // namespace quorrel
