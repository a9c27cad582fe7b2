// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/adv_data_parser.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "decode/hex_text.h"

namespace quorrel {

namespace {

constexpr size_t kNameBufferSize = 32;

// One AD structure as the designed walk meets it. Its log lines and the name read through the
// working copy, as they always have, so a structure shorter than the bytes read sees the bytes
// after it (or zeros), never memory outside the copy. The remark is not read here: it is the
// advert's iBeacon frame as its facts give it, which every other reader takes as well.
struct AdStructure {
    AdvDataSink& sink;
    const std::string& address;
    const WorkingCopy& copy;
    size_t advStart;  // first byte of the whole advertising data
    int32_t advLen;
    size_t data;  // first byte of this structure's AD data
    int length;   // the Length byte: type byte plus AD data
    bool log;     // whether the sink reads log lines

    uint8_t Byte(size_t k) const { return copy.At(data + k); }
    int DataLength() const { return length - 1; }
};

// The log texts are built by hand rather than with snprintf: they are made for nearly every
// report, and formatting them dominated the cost of a report.
const char kUpperDigits[] = "0123456789ABCDEF";
const char kLowerDigits[] = "0123456789abcdef";

// "%02X" or "%02x".
void AppendHex2(std::string& text, uint8_t value, const char* digits) {
    text += digits[value >> 4];
    text += digits[value & 0x0F];
}

// Dumps `count` bytes from `offset` of the working copy, cut at the copy's end.
void LogDump(const AdStructure& s, size_t offset, int64_t count) {
    int64_t room = offset < kWorkingCopySize ? int64_t(kWorkingCopySize - offset) : 0;
    int kept = static_cast<int>(std::clamp<int64_t>(count, 0, room));
    s.sink.LogText(HexDumpText(s.copy.data() + std::min(offset, kWorkingCopySize), kept));
}

// "UUID:0x" and the UUID's value: the bytes at `offsets`, in that order, two digits each.
template <size_t N>
void LogUuid(const AdStructure& s, const int (&offsets)[N], int k) {
    std::string line = "UUID:0x";
    for (int offset : offsets)
        AppendHex2(line, s.Byte(size_t(k + offset)), kUpperDigits);
    line += ' ';
    s.sink.LogText(line);
}

// A UUID is sent low byte first; the log shows its value, high byte first with every digit,
// so that 0F 18 reads 0x180F (dropping each byte's leading zero used to make that 0x18F).
void HandleUuid16List(const AdStructure& s) {
    for (int k = 0; s.log && k < s.DataLength(); k += 2)
        LogUuid(s, {1, 0}, k);
}

void HandleUuid32List(const AdStructure& s) {
    for (int k = 0; s.log && k < s.DataLength(); k += 4)
        LogUuid(s, {3, 2, 1, 0}, k);
}

void HandleUuid128List(const AdStructure& s) {
    if (s.log)
        s.sink.LogText("list of 128-bit UUIDs");
}

void HandleLocalName(const AdStructure& s) {
    if (s.log)
        LogDump(s, s.advStart, s.advLen);
    char name[kNameBufferSize] = {};
    for (int k = 0; k < s.DataLength(); ++k)
        name[k] = static_cast<char>(s.Byte(k));
    s.sink.SetSightingName(s.address, std::string_view(name, std::strlen(name)));
}

void HandleServiceData16(const AdStructure& s) {
    if (!s.log)
        return;
    std::string line = "Service data:  UUID16:0x";
    AppendHex2(line, s.Byte(1), kUpperDigits);
    AppendHex2(line, s.Byte(0), kUpperDigits);
    line += " DATA:";
    s.sink.LogText(line);
    LogDump(s, s.data + 2, s.length - 3);
    s.sink.LogText("\n");
}

void HandleManufacturerData(const AdStructure& s) {
    if (s.log && s.Byte(0) == 0xE0 && s.Byte(1) == 0x00) {
        s.sink.LogText(" Google Eddystone:");
    }
}

struct AdTypeHandler {
    uint8_t type;
    void (*handle)(const AdStructure&);
};

// AD type numbers from the Bluetooth assigned numbers. Types not listed are skipped.
constexpr AdTypeHandler kAdTypeHandlers[] = {
    {0x02, HandleUuid16List},     // incomplete list of 16-bit service UUIDs
    {0x03, HandleUuid16List},     // complete list of 16-bit service UUIDs
    {0x14, HandleUuid16List},     // list of 16-bit solicitation UUIDs
    {0x04, HandleUuid32List},     // incomplete list of 32-bit service UUIDs
    {0x05, HandleUuid32List},     // complete list of 32-bit service UUIDs
    {0x06, HandleUuid128List},    // incomplete list of 128-bit service UUIDs
    {0x07, HandleUuid128List},    // complete list of 128-bit service UUIDs
    {0x15, HandleUuid128List},    // list of 128-bit solicitation UUIDs
    {0x08, HandleLocalName},      // shortened local name
    {0x09, HandleLocalName},      // complete local name
    {0x16, HandleServiceData16},  // service data, 16-bit UUID
    {0xFF, HandleManufacturerData},
};

const AdTypeHandler* FindHandler(uint8_t type) {
    for (const AdTypeHandler& handler : kAdTypeHandlers) {
        if (handler.type == type)
            return &handler;
    }
    return nullptr;
}

}  // namespace

std::string BeaconRemark(const WorkingCopy& copy, size_t adData) {
    auto b = [&](size_t k) { return copy.At(adData + k); };
    // At most 89 characters: built in place, then copied once.
    char remark[128] = "[IBEACON] UUID:";
    char* end = remark + std::strlen(remark);
    auto append = [&](const char* text) {
        while (*text)
            *end++ = *text++;
    };
    auto number = [&](int value) { end = std::to_chars(end, remark + sizeof remark, value).ptr; };
    // The 16 UUID bytes in the order received, grouped 4-2-2-8 (three hyphens).
    for (size_t k = 4; k < 20; ++k) {
        if (k == 8 || k == 10 || k == 12)
            *end++ = '-';
        *end++ = kLowerDigits[b(k) >> 4];
        *end++ = kLowerDigits[b(k) & 0x0F];
    }
    append(" MAJOR:");
    number(b(20) * 256 + b(21));
    append(" MINOR:");
    number(b(22) * 256 + b(23));
    append(" TX POWER:-");
    number((256 - b(24)) % 256);  // the signed byte negated, in 8 bits
    // Always room (the numbers are at most five digits); the check only spares the compiler
    // from assuming to_chars failed.
    if (end < remark + sizeof remark)
        *end++ = ' ';
    return std::string(remark, end);
}

void ParseAdvData(AdvDataSink& sink, const std::string& address, const WorkingCopy& copy,
                  size_t start, int32_t advLen, const AdvertFacts& facts) {
    const bool log = sink.WantsLogText();
    // The facts' structures are those of the designed walk: both begin a structure only
    // where its Length and type bytes lie inside ADVLEN (the facts' block is ADVLEN cut at
    // the report's end, after which the copy holds zeros that end the walk), and both stop
    // at a zero Length or one beyond 31.
    for (uint8_t k = 0; k < facts.structureCount; ++k) {
        const AdvertStructure& structure = facts.structures[k];
        if (!structure.hasType)
            break;
        const size_t at = start + structure.offset;
        if (const AdTypeHandler* handler = FindHandler(structure.type)) {
            handler->handle(
                AdStructure{sink, address, copy, start, advLen, at + 2, structure.lengthByte, log});
        }
        // Each whole iBeacon frame of the facts gives the remark, the last one staying: a
        // frame cut short has no major, minor or power of its own.
        if (structure.frame == BeaconKind::kIbeacon) {
            sink.SetSightingRemark(address, BeaconRemark(copy, start + structure.DataOffset()));
        }
    }
}

}  // namespace quorrel
