// SPDX-License-Identifier: GPL-3.0-or-later
// pcapng: a section header, interface descriptions, and packets that name their interface.
// Quorrel's own captures are read back exactly (see pcapng_format.h); any other pcapng is
// read through the decoders of its interfaces' link types.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "capture/capture_format.h"
#include "capture/link_types.h"
#include "capture/packet_cursor.h"
#include "capture/pcapng_format.h"

namespace quorrel {

namespace {

constexpr size_t kBlockHeaderSize = 8;  // type, length
constexpr size_t kMinBlockSize = 12;    // type, length, trailing length

struct Interface {
    PacketDecoder decode = nullptr;
    bool exactReports = false;  // Quorrel's USER0 interface of exact reports
    uint32_t source = 0;
    uint64_t unitsPerSecond = 1000000;
    int64_t offsetSeconds = 0;
};

struct Section {
    bool bigEndian = false;
    bool ours = false;
    std::vector<Interface> interfaces;
};

struct Option {
    uint16_t code;
    const uint8_t* value;
    size_t size;
};

// Walks the options of a block body; stops at the end marker or at an option that would
// run past the body.
template <typename Visit>
void ForEachOption(const uint8_t* data, size_t size, bool bigEndian, Visit visit) {
    size_t pos = 0;
    while (size - pos >= 4) {
        uint16_t code = LoadU16(data + pos, bigEndian);
        size_t length = LoadU16(data + pos + 2, bigEndian);
        pos += 4;
        if (code == kOptEndOfOptions || length > size - pos)
            return;
        visit(Option{code, data + pos, length});
        pos += (length + 3) & ~size_t{3};
        if (pos > size)
            return;
    }
}

std::string TextOf(const Option& option) {
    std::string text(reinterpret_cast<const char*>(option.value), option.size);
    // Some writers count a terminating zero in the length.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

uint64_t UnitsPerSecond(uint8_t resolution) {
    uint8_t exponent = resolution & 0x7F;
    if (resolution & 0x80)
        return exponent <= 63 ? uint64_t{1} << exponent : 0;
    if (exponent > 19)
        return 0;
    uint64_t units = 1;
    for (uint8_t i = 0; i < exponent; ++i)
        units *= 10;
    return units;
}

int64_t ToMicroseconds(uint64_t time, const Interface& interface) {
    unsigned __int128 scaled = static_cast<unsigned __int128>(time) * 1000000u;
    // Unsigned arithmetic: a nonsense offset wraps instead of overflowing.
    uint64_t micros = static_cast<uint64_t>(scaled / interface.unitsPerSecond) +
                      static_cast<uint64_t>(interface.offsetSeconds) * 1000000u;
    return static_cast<int64_t>(micros);
}

void ReadSectionHeader(const uint8_t* body, size_t size, Section& section) {
    constexpr size_t kFixed = 16;  // byte-order mark, version, section length
    if (size < kFixed)
        return;
    ForEachOption(body + kFixed, size - kFixed, section.bigEndian, [&](const Option& option) {
        if (option.code == kOptShbUserApplication &&
            TextOf(option).rfind(kQuorrelApplication, 0) == 0) {
            section.ours = true;
        }
    });
}

void ReadInterface(const uint8_t* body, size_t size, Section& section, FormatContext& context) {
    Interface interface;
    constexpr size_t kFixed = 8;  // link type, reserved, snapshot length
    uint16_t linkType = size >= 2 ? LoadU16(body, section.bigEndian) : 0;
    CaptureSource source;
    if (size > kFixed) {
        ForEachOption(body + kFixed, size - kFixed, section.bigEndian, [&](const Option& option) {
            if (option.code == kOptIfName)
                source.name = TextOf(option);
            else if (option.code == kOptIfDescription)
                source.path = TextOf(option);
            else if (option.code == kOptIfTsResolution && option.size >= 1)
                interface.unitsPerSecond = UnitsPerSecond(option.value[0]);
            else if (option.code == kOptIfTsOffset && option.size >= 8)
                interface.offsetSeconds = static_cast<int64_t>(
                    section.bigEndian
                        ? LoadU64Be(option.value)
                        : (uint64_t{LoadU32Le(option.value + 4)} << 32 | LoadU32Le(option.value)));
        });
    }
    if (interface.unitsPerSecond == 0)
        interface.unitsPerSecond = 1000000;
    interface.decode = FindPacketDecoder(linkType);
    interface.exactReports = section.ours && linkType == kLinkUser0;
    if (interface.decode || interface.exactReports) {
        if (source.name.empty())
            source.name = context.name + " interface " + std::to_string(section.interfaces.size());
        interface.source = context.Source(source);
    }
    section.interfaces.push_back(interface);
}

// The exact bytes a Quorrel capture keeps in a packet's custom option, if any.
bool FindExactReport(const uint8_t* options, size_t size, bool bigEndian, Option& exact) {
    bool found = false;
    ForEachOption(options, size, bigEndian, [&](const Option& option) {
        if (option.code == kOptCustomBinaryCopyable && option.size >= 5 &&
            LoadU32(option.value, bigEndian) == kQuorrelPen) {
            exact = Option{option.code, option.value + 4, option.size - 4};
            found = true;
        }
    });
    return found;
}

void DeliverPacket(const Section& section, uint32_t interfaceId, int64_t timeUs,
                   const uint8_t* data, size_t size, const uint8_t* options, size_t optionsSize,
                   FormatContext& context) {
    ReportEmitter& emitter = context.emitter;
    if (interfaceId >= section.interfaces.size()) {
        ++emitter.counts().badLength;
        return;
    }
    const Interface& interface = section.interfaces[interfaceId];
    if (interface.exactReports) {
        if (size == 0)
            ++emitter.counts().badLength;
        else
            emitter.EmitRaw(interface.source, timeUs, data[0], data + 1, size - 1);
        return;
    }
    if (!interface.decode) {
        ++emitter.counts().otherPackets;
        return;
    }
    Option exact;
    if (section.ours && FindExactReport(options, optionsSize, section.bigEndian, exact)) {
        emitter.EmitRaw(interface.source, timeUs, exact.value[0], exact.value + 1, exact.size - 1);
        return;
    }
    interface.decode(data, size, PacketPlace{interface.source, timeUs}, emitter);
}

// Enhanced packet: interface, time (high, low), captured length, original length, data,
// options.
void ReadEnhancedPacket(const uint8_t* body, size_t size, const Section& section,
                        FormatContext& context) {
    constexpr size_t kFixed = 20;
    bool be = section.bigEndian;
    uint32_t captured = size >= kFixed ? LoadU32(body + 12, be) : 0;
    if (size < kFixed || captured > size - kFixed) {
        ++context.emitter.counts().badLength;
        return;
    }
    uint32_t interfaceId = LoadU32(body, be);
    uint64_t time = uint64_t{LoadU32(body + 4, be)} << 32 | LoadU32(body + 8, be);
    int64_t timeUs = interfaceId < section.interfaces.size()
                         ? ToMicroseconds(time, section.interfaces[interfaceId])
                         : 0;
    size_t padded = std::min<size_t>((captured + 3) & ~size_t{3}, size - kFixed);
    DeliverPacket(section, interfaceId, timeUs, body + kFixed, captured, body + kFixed + padded,
                  size - kFixed - padded, context);
}

// Simple packet: original length, data; always interface 0, without a time.
void ReadSimplePacket(const uint8_t* body, size_t size, const Section& section,
                      FormatContext& context) {
    if (size < 4) {
        ++context.emitter.counts().badLength;
        return;
    }
    size_t captured = std::min<size_t>(LoadU32(body, section.bigEndian), size - 4);
    DeliverPacket(section, 0, kNoTime, body + 4, captured, nullptr, 0, context);
}

// The obsolete packet block: interface (2), drops (2), time (high, low), captured length,
// original length, data, options.
void ReadObsoletePacket(const uint8_t* body, size_t size, const Section& section,
                        FormatContext& context) {
    constexpr size_t kFixed = 20;
    bool be = section.bigEndian;
    uint32_t captured = size >= kFixed ? LoadU32(body + 12, be) : 0;
    if (size < kFixed || captured > size - kFixed) {
        ++context.emitter.counts().badLength;
        return;
    }
    uint16_t interfaceId = LoadU16(body, be);
    uint64_t time = uint64_t{LoadU32(body + 4, be)} << 32 | LoadU32(body + 8, be);
    int64_t timeUs = interfaceId < section.interfaces.size()
                         ? ToMicroseconds(time, section.interfaces[interfaceId])
                         : 0;
    DeliverPacket(section, interfaceId, timeUs, body + kFixed, captured, nullptr, 0, context);
}

// Blocks of other types (statistics, name resolution, ...) carry no packet.
void ReadBlock(uint32_t type, const uint8_t* body, size_t size, Section& section,
               FormatContext& context) {
    ReadCounts& counts = context.emitter.counts();
    switch (type) {
        case kPcapngSectionHeader:
            ReadSectionHeader(body, size, section);
            break;
        case kPcapngInterfaceDescription:
            ReadInterface(body, size, section, context);
            break;
        case kPcapngEnhancedPacket:
            ++counts.packets;
            ReadEnhancedPacket(body, size, section, context);
            break;
        case kPcapngSimplePacket:
            ++counts.packets;
            ReadSimplePacket(body, size, section, context);
            break;
        case kPcapngObsoletePacket:
            ++counts.packets;
            ReadObsoletePacket(body, size, section, context);
            break;
        default:
            break;
    }
}

bool RecognisePcapng(const uint8_t* head, size_t size) {
    return size >= 4 && LoadU32Le(head) == kPcapngSectionHeader;
}

bool ReadPcapng(FormatContext& context) {
    InputBytes& in = context.in;
    Section section;
    bool haveSection = false;
    for (;;) {
        if (context.emitter.sink().StopRequested())
            return true;
        uint64_t at = in.Offset();
        size_t got = in.Ensure(kMinBlockSize);
        if (got == 0)
            return true;
        if (got < kMinBlockSize) {
            return context.Fail(at, "the file ends inside a block header (" + std::to_string(got) +
                                        " of " + std::to_string(kMinBlockSize) + " bytes)");
        }
        const uint8_t* p = in.Data();
        uint32_t type = LoadU32Le(p);
        if (type == kPcapngSectionHeader) {
            uint32_t mark = LoadU32Le(p + kBlockHeaderSize);
            if (mark != kPcapngByteOrderMagic && mark != 0x4D3C2B1A)
                return context.Fail(at, "a section header with an unknown byte-order mark");
            section = Section();
            section.bigEndian = mark != kPcapngByteOrderMagic;
            haveSection = true;
        } else if (!haveSection) {
            return context.Fail(at, "the first block is not a section header");
        } else {
            type = LoadU32(p, section.bigEndian);
        }
        uint32_t length = LoadU32(p + 4, section.bigEndian);
        if (length < kMinBlockSize || length % 4 != 0 || length > kMaxRecordSize) {
            return context.Fail(at, "a block claims a length of " + std::to_string(length) +
                                        " bytes, which no block can have");
        }
        got = in.Ensure(length);
        if (got < length) {
            return context.Fail(at, "the file ends inside a block of " + std::to_string(length) +
                                        " bytes (only " + std::to_string(got) + " are there)");
        }
        p = in.Data();
        uint32_t trailing = LoadU32(p + length - 4, section.bigEndian);
        if (trailing != length) {
            return context.Fail(at, "a block's length is " + std::to_string(length) +
                                        " at its start but " + std::to_string(trailing) +
                                        " at its end");
        }
        const uint8_t* body = p + kBlockHeaderSize;
        size_t bodySize = length - kMinBlockSize;
        ReadBlock(type, body, bodySize, section, context);
        in.Skip(length);
    }
}

}  // namespace

const CaptureFormat kPcapngFormat = {"pcapng", RecognisePcapng, ReadPcapng};

}  // namespace quorrel
