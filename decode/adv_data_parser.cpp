#include "decode/adv_data_parser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "decode/hex_text.h"

namespace quorrel {

namespace {

constexpr int kMaxStructureLength = 31;
constexpr size_t kNameBufferSize = 32;

// One AD structure as the walk found it. Reads go through the working copy, so a structure
// shorter than the fields read from it sees the bytes after it (or zeros), never memory
// outside the copy.
struct AdStructure {
    AdvDataSink& sink;
    const std::string& address;
    const WorkingCopy& copy;
    size_t advStart;  // first byte of the whole advertising data
    int32_t advLen;
    size_t data;  // first byte of this structure's AD data
    int length;   // the Length byte: type byte plus AD data

    uint8_t Byte(size_t k) const { return copy.At(data + k); }
    int DataLength() const { return length - 1; }
};

// Dumps `count` bytes from `offset` of the working copy, cut at the copy's end.
void LogDump(const AdStructure& s, size_t offset, int64_t count) {
    int64_t room = offset < kWorkingCopySize ? int64_t(kWorkingCopySize - offset) : 0;
    int kept = static_cast<int>(std::clamp<int64_t>(count, 0, room));
    s.sink.LogText(HexDumpText(s.copy.data() + std::min(offset, kWorkingCopySize), kept));
}

void HandleUuid16List(const AdStructure& s) {
    char line[32];
    for (int k = 0; k < s.DataLength(); k += 2) {
        std::snprintf(line, sizeof line, "UUID:0x%X%X ", s.Byte(k + 1), s.Byte(k));
        s.sink.LogText(line);
    }
}

void HandleUuid32List(const AdStructure& s) {
    char line[40];
    for (int k = 0; k < s.DataLength(); k += 4) {
        std::snprintf(line, sizeof line, "UUID:0x%X%X%X%X ", s.Byte(k), s.Byte(k + 1),
                      s.Byte(k + 2), s.Byte(k + 3));
        s.sink.LogText(line);
    }
}

void HandleUuid128List(const AdStructure& s) {
    s.sink.LogText("list of 128-bit UUIDs");
}

void HandleLocalName(const AdStructure& s) {
    LogDump(s, s.advStart, s.advLen);
    char name[kNameBufferSize] = {};
    for (int k = 0; k < s.DataLength(); ++k)
        name[k] = static_cast<char>(s.Byte(k));
    s.sink.SetSightingName(s.address, std::string_view(name, std::strlen(name)));
}

void HandleServiceData16(const AdStructure& s) {
    char line[48];
    std::snprintf(line, sizeof line, "Service data:  UUID16:0x%02X%02X DATA:", s.Byte(1),
                  s.Byte(0));
    s.sink.LogText(line);
    LogDump(s, s.data + 2, s.length - 3);
    s.sink.LogText("\n");
}

void HandleManufacturerData(const AdStructure& s) {
    if (s.Byte(0) == 0x4C && s.Byte(1) == 0x00 && s.Byte(2) == 0x02 && s.Byte(3) == 0x15) {
        s.sink.SetSightingRemark(s.address, BeaconRemark(s.copy, s.data));
    }
    if (s.Byte(0) == 0xE0 && s.Byte(1) == 0x00) {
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
    char uuid[40];
    std::snprintf(uuid, sizeof uuid,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x%02x%02x", b(4), b(5),
                  b(6), b(7), b(8), b(9), b(10), b(11), b(12), b(13), b(14), b(15), b(16), b(17),
                  b(18), b(19));
    int major = b(20) * 256 + b(21);
    int minor = b(22) * 256 + b(23);
    int txPower = (256 - b(24)) % 256;  // the signed byte negated, in 8 bits
    char remark[128];
    std::snprintf(remark, sizeof remark, "[IBEACON] UUID:%s MAJOR:%d MINOR:%d TX POWER:-%d ", uuid,
                  major, minor, txPower);
    return remark;
}

void ParseAdvData(AdvDataSink& sink, const std::string& address, const WorkingCopy& copy,
                  size_t start, int32_t advLen) {
    int64_t position = 0;
    // At least the Length and type bytes must lie inside ADVLEN.
    while (position <= int64_t{advLen} - 2) {
        size_t at = start + static_cast<size_t>(position);
        int length = copy.At(at);
        if (length == 0 || length > kMaxStructureLength)
            return;
        if (const AdTypeHandler* handler = FindHandler(copy.At(at + 1))) {
            handler->handle(AdStructure{sink, address, copy, start, advLen, at + 2, length});
        }
        position += length + 1;
    }
}

}  // namespace quorrel
