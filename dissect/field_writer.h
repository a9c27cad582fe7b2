// SPDX-License-Identifier: GPL-3.0-or-later
// Adds fields to a dissection while reading the bytes they describe through a cursor:
// the only way the decoders touch the block, so each field's offset and length are the
// bytes actually read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dissect/byte_cursor.h"
#include "dissect/dissection.h"

namespace quorrel {

enum class Sign : uint8_t { kUnsigned, kSigned };

class FieldWriter {
public:
    FieldWriter(Dissection& out, const uint8_t* block, size_t begin, size_t end)
        : out_(out), cursor_(block, begin, end) {}

    ByteCursor& cursor() { return cursor_; }
    Dissection& out() { return out_; }

    // Reads a number of `size` bytes at the cursor into a new field. Returns nullptr, adding
    // nothing, when fewer bytes are left. The pointer is valid until the next field.
    Field* Number(const char* name, ValueKind kind, size_t size,
                  ByteOrder order = ByteOrder::kLittle, Sign sign = Sign::kUnsigned) {
        const size_t offset = cursor_.Position();
        uint64_t value = 0;
        if (!cursor_.Read(size, order, value))
            return nullptr;
        Field& field = Add(name, kind, offset, size);
        field.number = sign == Sign::kSigned ? SignExtend(value, size) : int64_t(value);
        return &field;
    }

    // A field over the next `size` bytes, whose value text is made from the bytes.
    Field* Bytes(const char* name, ValueKind kind, size_t size) {
        const size_t offset = cursor_.Position();
        if (!cursor_.Skip(size))
            return nullptr;
        return &Add(name, kind, offset, size);
    }

    // A field over every byte left, or nullptr when none is.
    Field* Rest(const char* name, ValueKind kind = ValueKind::kBytes) {
        return cursor_.Remaining() ? Bytes(name, kind, cursor_.Remaining()) : nullptr;
    }

    // A field over bytes already read or about to be read, without moving the cursor.
    Field& Add(const char* name, ValueKind kind, size_t offset, size_t length) {
        Field& field = out_.fields.emplace_back();
        field.name = name;
        field.kind = kind;
        field.offset = static_cast<uint16_t>(offset);
        field.length = static_cast<uint16_t>(length);
        field.depth = depth_;
        return field;
    }

    // Gives `field` the identifier that code looking it up uses; nullptr (a field the bytes
    // were too short for) stays nullptr.
    static Field* Identify(Field* field, FieldId id) {
        if (field)
            field->id = id;
        return field;
    }

    // Marks the structure being dissected as malformed; the first reason given is kept.
    void Flag(const char* problem) {
        if (!problem_)
            problem_ = problem;
    }
    const char* problem() const { return problem_; }

    // Fields added while a Children lives sit one level below the field added just before
    // it, as that field's parts.
    class Children {
    public:
        explicit Children(FieldWriter& writer) : writer_(writer) { ++writer.depth_; }
        ~Children() { --writer_.depth_; }
        Children(const Children&) = delete;
        Children& operator=(const Children&) = delete;

    private:
        FieldWriter& writer_;
    };

    // A field that only groups the fields after it (in a Children), spanning `length`
    // bytes from `offset`.
    Field& Group(const char* name, size_t offset, size_t length, const char* text = nullptr) {
        Field& group = Add(name, ValueKind::kNone, offset, length);
        group.text = text;
        return group;
    }

private:
    Dissection& out_;
    ByteCursor cursor_;
    const char* problem_ = nullptr;
    uint8_t depth_ = 0;
};

}  // namespace quorrel
