// SPDX-License-Identifier: GPL-3.0-or-later
// What every format reader gets, and the table of formats that picks one by a file's first
// bytes. Nothing outside the readers knows the formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "capture/capture_types.h"
#include "capture/input_bytes.h"
#include "capture/report_emitter.h"

namespace quorrel {

class FormatContext {
public:
    FormatContext(InputBytes& in, CaptureSink& sink, ReadCounts& counts, std::string name)
        : in(in), emitter(sink, counts), name(std::move(name)) {}

    // The index of the source, announced to the sink the first time it is named.
    uint32_t Source(const CaptureSource& source);
    // The one source of a file whose format names none (pcap, btsnoop, hex text).
    uint32_t FileSource();
    // Records the damage at `offset`; returns false so a reader can `return Fail(...)`.
    bool Fail(uint64_t offset, std::string what);

    InputBytes& in;
    ReportEmitter emitter;
    std::string name;  // the file as messages name it
    uint64_t errorOffset = 0;
    std::string error;

private:
    std::map<std::pair<std::string, std::string>, uint32_t> sources_;
};

struct CaptureFormat {
    const char* name;
    // Whether the first bytes (as many as are there, up to 16) are this format's.
    bool (*recognise)(const uint8_t* head, size_t size);
    // Reads the whole input; false (with the context's error set) at damage.
    bool (*read)(FormatContext& context);
};

// The readers, one per file (pcapng_reader.cpp, ...), tried in this order.
extern const CaptureFormat kPcapngFormat;
extern const CaptureFormat kPcapFormat;
extern const CaptureFormat kBtsnoopFormat;
extern const CaptureFormat kHexTextFormat;

// The largest block or record a reader accepts: far beyond any real packet, small enough
// that a lying length field cannot make it allocate a lot of memory.
inline constexpr uint32_t kMaxRecordSize = 16 * 1024 * 1024;

}  // namespace quorrel
