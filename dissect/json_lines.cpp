// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/json_lines.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>

#include "dissect/utf8.h"
#include "dissect/value_text.h"

namespace quorrel {

namespace {

const char kHexDigits[] = "0123456789abcdef";

void AppendDigits(std::string& out, int value, int width) {
    char digits[8];
    for (int k = width - 1; k >= 0; --k) {
        digits[k] = char('0' + value % 10);
        value /= 10;
    }
    out.append(digits, size_t(width));
}

// "2026-12-17T03:29:00" of a Unix time in seconds.
void AppendDateTime(std::string& out, int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    AppendDigits(out, utc.tm_year + 1900, 4);
    out += '-';
    AppendDigits(out, utc.tm_mon + 1, 2);
    out += '-';
    AppendDigits(out, utc.tm_mday, 2);
    out += 'T';
    AppendDigits(out, utc.tm_hour, 2);
    out += ':';
    AppendDigits(out, utc.tm_min, 2);
    out += ':';
    AppendDigits(out, utc.tm_sec, 2);
}

// Writes the fields from `index` on that lie at `depth` or deeper, nesting each field's
// children (the deeper fields right after it) in its "fields" array. Returns the index of
// the first field not written.
size_t PutFields(JsonBuffer& out, const Dissection& dissection, size_t index, size_t end, int depth,
                 const uint8_t* block, std::string& scratch) {
    out.Put('[');
    bool first = true;
    while (index < end && dissection.fields[index].depth >= depth) {
        const Field& field = dissection.fields[index];
        if (!first)
            out.Put(',');
        first = false;
        out.Literal("{\"name\":");
        out.PlainString(field.name);
        scratch.clear();
        AppendValueText(scratch, field, block);
        out.Literal(",\"value\":");
        PutJsonString(out, scratch);
        out.Literal(",\"offset\":");
        out.Number(field.offset);
        out.Literal(",\"length\":");
        out.Number(field.length);
        ++index;
        if (index < end && dissection.fields[index].depth > field.depth) {
            out.Literal(",\"fields\":");
            index = PutFields(out, dissection, index, end, field.depth + 1, block, scratch);
        }
        out.Put('}');
    }
    out.Put(']');
    return index;
}

void PutStructure(JsonBuffer& out, const AdStructure& s, const Dissection& dissection,
                  const uint8_t* block, std::string& scratch) {
    out.Literal("{\"offset\":");
    out.Number(s.offset);
    out.Literal(",\"length\":");
    out.Number(s.lengthByte);
    out.Literal(",\"type\":");
    if (s.hasType)
        out.Number(s.type);
    else
        out.Literal("null");
    out.Literal(",\"name\":");
    out.PlainString(s.name);
    if (s.problem) {
        out.Literal(",\"malformed\":");
        out.PlainString(s.problem);
    }
    out.Literal(",\"fields\":");
    PutFields(out, dissection, s.firstField, s.firstField + s.fieldCount, 0, block, scratch);
    out.Put('}');
}

}  // namespace

void PutJsonString(JsonBuffer& out, std::string_view text) {
    out.Put('"');
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t k = 0;
    while (k < text.size()) {
        // Most text needs no escaping: copy each run of plain ASCII in one step.
        size_t run = k;
        while (run < text.size() && bytes[run] >= 0x20 && bytes[run] < 0x80 && bytes[run] != '"' &&
               bytes[run] != '\\')
            ++run;
        if (run > k) {
            out.Put(text.data() + k, run - k);
            k = run;
            continue;
        }
        const uint8_t b = bytes[k];
        if (b >= 0x80) {
            const size_t length = Utf8SequenceLength(bytes + k, text.size() - k);
            if (length == 0) {
                out.Literal("\xEF\xBF\xBD");
                ++k;
            } else {
                out.Put(text.data() + k, length);
                k += length;
            }
            continue;
        }
        if (b == '"' || b == '\\') {
            out.Put('\\');
            out.Put(char(b));
        } else {
            const char escape[] = {'\\', 'u', '0', '0', kHexDigits[b >> 4], kHexDigits[b & 0x0F]};
            out.Put(escape, sizeof escape);
        }
        ++k;
    }
    out.Put('"');
}

void JsonBuffer::Enlarge(size_t count) {
    const size_t capacity = std::max(2 * capacity_, size_ + count + 4096);
    auto bytes = std::make_unique<char[]>(capacity);
    if (size_)
        std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
}

void JsonBuffer::Number(int64_t value) {
    Grow(24);
    size_ = size_t(std::to_chars(bytes_.get() + size_, bytes_.get() + size_ + 24, value).ptr -
                   bytes_.get());
}

void JsonBuffer::PlainString(const char* text) {
    Put('"');
    Put(text, std::strlen(text));
    Put('"');
}

void JsonBuffer::Hex(const uint8_t* bytes, size_t size) {
    Grow(2 * size);
    char* out = bytes_.get() + size_;
    for (size_t k = 0; k < size; ++k) {
        out[2 * k] = kHexDigits[bytes[k] >> 4];
        out[2 * k + 1] = kHexDigits[bytes[k] & 0x0F];
    }
    size_ += 2 * size;
}

void AppendUtcTime(std::string& out, int64_t timeUs) {
    int64_t seconds = timeUs / 1000000;
    int64_t micros = timeUs % 1000000;
    if (micros < 0) {
        micros += 1000000;
        --seconds;
    }
    // Reports come many to a second: the date and time of day are made once per second.
    thread_local int64_t cachedSecond = INT64_MIN;
    thread_local std::string cachedText;
    if (seconds != cachedSecond) {
        cachedSecond = seconds;
        cachedText.clear();
        AppendDateTime(cachedText, seconds);
    }
    out += cachedText;
    out += '.';
    AppendDigits(out, int(micros), 6);
    out += 'Z';
}

void AppendReportJson(JsonBuffer& out, const JsonReportHeader& header, const uint8_t* block,
                      size_t size, const Dissection& dissection) {
    thread_local std::string scratch;
    thread_local std::string time;
    time.clear();
    AppendUtcTime(time, header.timeUs);
    out.Literal("{\"time\":\"");
    out.Put(time.data(), time.size());
    out.Literal("\",\"scanner\":");
    PutJsonString(out, header.scanner);
    out.Literal(",\"address\":");
    PutJsonString(out, header.address);
    out.Literal(",\"rssi\":");
    out.Number(header.rssi);
    out.Literal(",\"data\":\"");
    out.Hex(block, size);
    out.Literal("\",\"structures\":[");
    for (size_t k = 0; k < dissection.structures.size(); ++k) {
        if (k)
            out.Put(',');
        PutStructure(out, dissection.structures[k], dissection, block, scratch);
    }
    out.Literal("]}\n");
}

void AppendReportJson(std::string& out, const JsonReportHeader& header, const uint8_t* block,
                      size_t size, const Dissection& dissection) {
    JsonBuffer json;
    AppendReportJson(json, header, block, size, dissection);
    out.append(json.view());
}

void AddStringToReportJson(JsonBuffer& out, std::string_view name, std::string_view value) {
    const std::string_view text = out.view();
    if (text.size() < 2 || text.substr(text.size() - 2) != "}\n")
        return;
    out.Shrink(out.size() - 2);
    out.Put(',');
    PutJsonString(out, name);
    out.Put(':');
    PutJsonString(out, value);
    out.Literal("}\n");
}

}  // namespace quorrel
