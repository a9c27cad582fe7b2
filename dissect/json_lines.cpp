#include "dissect/json_lines.h"

#include <charconv>
#include <ctime>

#include "dissect/utf8.h"
#include "dissect/value_text.h"

namespace quorrel {

namespace {

const char kHexDigits[] = "0123456789abcdef";

void AppendNumber(std::string& out, int64_t value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Appends `"key":` after a comma unless it is the object's first member.
void AppendKey(std::string& out, const char* key, bool first = false) {
    if (!first)
        out += ',';
    out += '"';
    out += key;
    out += "\":";
}

void AppendDigits(std::string& out, int value, int width) {
    char digits[8];
    for (int k = width - 1; k >= 0; --k) {
        digits[k] = char('0' + value % 10);
        value /= 10;
    }
    out.append(digits, size_t(width));
}

// Appends the fields from `index` on that lie at `depth` or deeper, nesting each field's
// children (the deeper fields right after it) in its "fields" array. Returns the index of
// the first field not appended.
size_t AppendFields(std::string& out, const Dissection& dissection, size_t index, size_t end,
                    int depth, const uint8_t* block, std::string& scratch) {
    out += '[';
    bool first = true;
    while (index < end && dissection.fields[index].depth >= depth) {
        const Field& field = dissection.fields[index];
        if (!first)
            out += ',';
        first = false;
        out += "{\"name\":";
        AppendJsonString(out, field.name);
        scratch.clear();
        AppendValueText(scratch, field, block);
        AppendKey(out, "value");
        AppendJsonString(out, scratch);
        AppendKey(out, "offset");
        AppendNumber(out, field.offset);
        AppendKey(out, "length");
        AppendNumber(out, field.length);
        ++index;
        if (index < end && dissection.fields[index].depth > field.depth) {
            AppendKey(out, "fields");
            index = AppendFields(out, dissection, index, end, field.depth + 1, block, scratch);
        }
        out += '}';
    }
    out += ']';
    return index;
}

void AppendStructure(std::string& out, const AdStructure& s, const Dissection& dissection,
                     const uint8_t* block, std::string& scratch) {
    out += "{\"offset\":";
    AppendNumber(out, s.offset);
    AppendKey(out, "length");
    AppendNumber(out, s.lengthByte);
    AppendKey(out, "type");
    if (s.hasType)
        AppendNumber(out, s.type);
    else
        out += "null";
    AppendKey(out, "name");
    AppendJsonString(out, s.name);
    if (s.problem) {
        AppendKey(out, "malformed");
        AppendJsonString(out, s.problem);
    }
    AppendKey(out, "fields");
    AppendFields(out, dissection, s.firstField, s.firstField + s.fieldCount, 0, block, scratch);
    out += '}';
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t k = 0;
    while (k < text.size()) {
        const uint8_t b = bytes[k];
        if (b >= 0x80) {
            // Checked rather than copied blindly: a JSON reader rejects invalid UTF-8.
            const size_t length = Utf8SequenceLength(bytes + k, text.size() - k);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                ++k;
            } else {
                out.append(text.data() + k, length);
                k += length;
            }
            continue;
        }
        if (b == '"' || b == '\\') {
            out += '\\';
            out += char(b);
        } else if (b < 0x20) {
            out += "\\u00";
            out += kHexDigits[b >> 4];
            out += kHexDigits[b & 0x0F];
        } else {
            out += char(b);
        }
        ++k;
    }
    out += '"';
}

void AppendUtcTime(std::string& out, int64_t timeUs) {
    int64_t seconds = timeUs / 1000000;
    int64_t micros = timeUs % 1000000;
    if (micros < 0) {
        micros += 1000000;
        --seconds;
    }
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
    out += '.';
    AppendDigits(out, int(micros), 6);
    out += 'Z';
}

void AppendReportJson(std::string& out, const JsonReportHeader& header, const uint8_t* block,
                      size_t size, const Dissection& dissection) {
    thread_local std::string scratch;
    out += "{\"time\":\"";
    AppendUtcTime(out, header.timeUs);
    out += '"';
    AppendKey(out, "scanner");
    AppendJsonString(out, header.scanner);
    AppendKey(out, "address");
    AppendJsonString(out, header.address);
    AppendKey(out, "rssi");
    AppendNumber(out, header.rssi);
    AppendKey(out, "data");
    out += '"';
    for (size_t k = 0; k < size; ++k) {
        out += kHexDigits[block[k] >> 4];
        out += kHexDigits[block[k] & 0x0F];
    }
    out += '"';
    AppendKey(out, "structures");
    out += '[';
    for (size_t k = 0; k < dissection.structures.size(); ++k) {
        if (k)
            out += ',';
        AppendStructure(out, dissection.structures[k], dissection, block, scratch);
    }
    out += "]}\n";
}

}  // namespace quorrel
