// SPDX-License-Identifier: GPL-3.0-or-later
// btsnoop, as phones and `btmon -w` write it: a 16-byte header ("btsnoop\0", version 1, a
// datalink type), then records of original length, included length, flags, drops and a
// time in microseconds since the year 0, all big-endian, each followed by its packet.
#include <cstring>
#include <string>

#include "capture/capture_format.h"
#include "capture/hci_packet.h"
#include "capture/link_types.h"
#include "capture/packet_cursor.h"

namespace quorrel {

namespace {

constexpr uint8_t kMagic[8] = {'b', 't', 's', 'n', 'o', 'o', 'p', 0};
constexpr size_t kFileHeaderSize = 16;
constexpr size_t kRecordHeaderSize = 24;
// Microseconds from 0000-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t kUnixEpochUs = 62168256000000000;

// The datalink types that carry HCI events.
constexpr uint32_t kHciUnencapsulated = 1001;  // flags bit 1: command or event
constexpr uint32_t kHciUart = 1002;            // H4: a packet type byte first
constexpr uint32_t kLinuxMonitor = 2001;       // flags: adapter << 16 | opcode
constexpr uint16_t kMonitorEventOpcode = 3;

bool RecogniseBtsnoop(const uint8_t* head, size_t size) {
    return size >= sizeof kMagic && std::memcmp(head, kMagic, sizeof kMagic) == 0;
}

void DecodeRecord(uint32_t datalink, uint32_t flags, const uint8_t* data, size_t size,
                  const PacketPlace& place, ReportEmitter& emitter) {
    bool event = false;
    switch (datalink) {
        case kHciUart:
            DecodeHciH4(data, size, place, emitter);
            return;
        case kHciUnencapsulated:
            event = (flags & 0x3) == 0x3;  // a command or event, received
            break;
        case kLinuxMonitor:
            event = (flags & 0xFFFF) == kMonitorEventOpcode;
            break;
        default:
            break;
    }
    if (event)
        DecodeHciEvent(data, size, place, emitter);
    else
        ++emitter.counts().otherPackets;
}

bool ReadBtsnoop(FormatContext& context) {
    InputBytes& in = context.in;
    if (in.Ensure(kFileHeaderSize) < kFileHeaderSize)
        return context.Fail(0, "the file ends inside the btsnoop header");
    uint32_t datalink = LoadU32Be(in.Data() + 12);
    in.Skip(kFileHeaderSize);
    uint32_t source = context.FileSource();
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
        uint32_t included = LoadU32Be(p + 4);
        uint32_t flags = LoadU32Be(p + 8);
        uint64_t time = LoadU64Be(p + 16);
        if (included > kMaxRecordSize) {
            return context.Fail(at, "a record claims " + std::to_string(included) +
                                        " included bytes, which no packet has");
        }
        size_t total = kRecordHeaderSize + included;
        if (in.Ensure(total) < total) {
            return context.Fail(
                at, "the file ends inside a record of " + std::to_string(included) + " bytes");
        }
        ++context.emitter.counts().packets;
        int64_t timeUs = static_cast<int64_t>(time - static_cast<uint64_t>(kUnixEpochUs));
        DecodeRecord(datalink, flags, in.Data() + kRecordHeaderSize, included,
                     PacketPlace{source, timeUs}, context.emitter);
        in.Skip(total);
    }
}

}  // namespace

const CaptureFormat kBtsnoopFormat = {"btsnoop", RecogniseBtsnoop, ReadBtsnoop};

}  // namespace quorrel
