// SPDX-License-Identifier: GPL-3.0-or-later
// Classic pcap: a 24-byte file header with one link type, then records of a 16-byte header
// (seconds, microseconds or nanoseconds, captured length, original length) and the packet.
#include <string>

#include "capture/capture_format.h"
#include "capture/link_types.h"
#include "capture/packet_cursor.h"

namespace quorrel {

namespace {

constexpr size_t kFileHeaderSize = 24;
constexpr size_t kRecordHeaderSize = 16;
constexpr uint32_t kMagicMicroseconds = 0xA1B2C3D4;
constexpr uint32_t kMagicNanoseconds = 0xA1B23C4D;

struct PcapKind {
    bool known = false;
    bool bigEndian = false;
    bool nanoseconds = false;
};

PcapKind KindOf(const uint8_t* head) {
    PcapKind kind;
    for (bool bigEndian : {false, true}) {
        uint32_t magic = LoadU32(head, bigEndian);
        if (magic == kMagicMicroseconds || magic == kMagicNanoseconds) {
            kind.known = true;
            kind.bigEndian = bigEndian;
            kind.nanoseconds = magic == kMagicNanoseconds;
        }
    }
    return kind;
}

bool RecognisePcap(const uint8_t* head, size_t size) {
    return size >= 4 && KindOf(head).known;
}

bool ReadPcap(FormatContext& context) {
    InputBytes& in = context.in;
    if (in.Ensure(kFileHeaderSize) < kFileHeaderSize)
        return context.Fail(0, "the file ends inside the pcap file header");
    PcapKind kind = KindOf(in.Data());
    // The upper bits of the link-type field may carry FCS information.
    uint32_t linkType = LoadU32(in.Data() + 20, kind.bigEndian) & 0xFFFF;
    in.Skip(kFileHeaderSize);
    PacketDecoder decode = FindPacketDecoder(linkType);
    uint32_t source = context.FileSource();
    ReadCounts& counts = context.emitter.counts();
    for (;;) {
        if (context.emitter.sink().StopRequested())
            return true;
        uint64_t at = in.Offset();
        size_t got = in.Ensure(kRecordHeaderSize);
        if (got == 0)
            return true;
        if (got < kRecordHeaderSize)
            return context.Fail(at, "the file ends inside a record header");
        const uint8_t* p = in.Data();
        uint32_t seconds = LoadU32(p, kind.bigEndian);
        uint32_t fraction = LoadU32(p + 4, kind.bigEndian);
        uint32_t captured = LoadU32(p + 8, kind.bigEndian);
        if (captured > kMaxRecordSize) {
            return context.Fail(at, "a record claims " + std::to_string(captured) +
                                        " captured bytes, which no packet has");
        }
        size_t total = kRecordHeaderSize + captured;
        got = in.Ensure(total);
        if (got < total) {
            return context.Fail(
                at, "the file ends inside a record of " + std::to_string(captured) + " bytes");
        }
        ++counts.packets;
        int64_t timeUs =
            int64_t{seconds} * 1000000 + (kind.nanoseconds ? fraction / 1000 : fraction);
        if (decode)
            decode(in.Data() + kRecordHeaderSize, captured, PacketPlace{source, timeUs},
                   context.emitter);
        else
            ++counts.otherPackets;
        in.Skip(total);
    }
}

}  // namespace

const CaptureFormat kPcapFormat = {"pcap", RecognisePcap, ReadPcap};

}  // namespace quorrel
