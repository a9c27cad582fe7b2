// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any capture Quorrel knows, recognised by its contents: Quorrel's own pcapng,
// radio sniffers' pcap and pcapng, HCI logs (btsnoop, pcap and pcapng), and the hex text
// that `quorrel-cli decode` reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "capture/capture_types.h"

namespace quorrel {

struct CaptureReadResult {
    bool ok = false;
    std::string format;  // "pcapng", "pcap", "btsnoop", "hex text"; empty if not recognised
    std::string error;   // "FILE: at byte N: what is wrong", when not ok
    ReadCounts counts;
};

// Delivers every report of the file ("-" for standard input) to `sink`, in the file's
// order. On damage, every report before it has been delivered when the error comes back.
CaptureReadResult ReadCaptureFile(const std::string& path, CaptureSink& sink);

class InputBytes;

// The format of an input by its first bytes: "pcapng", "pcap", "btsnoop", "hex text", or
// empty when it is none of them (or empty).
std::string CaptureFormatOf(InputBytes& in);

// Reads an input opened by the caller; `name` stands for it in messages and source names.
CaptureReadResult ReadCapture(InputBytes& in, const std::string& name, CaptureSink& sink);

// The same over bytes in memory; `name` stands for the file in messages and source names.
CaptureReadResult ReadCaptureBytes(const std::string& name, const uint8_t* data, size_t size,
                                   CaptureSink& sink);

}  // namespace quorrel
