// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/scan_report_fields.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "decode/scan_report_frame.h"
#include "decode/working_copy.h"

namespace quorrel {

namespace {

// The address text "6B:CD:FE:4D:AB:10" shows the bytes in the reverse of the order a packet
// carries them.
void AddressOnAirFromText(const std::string& text, std::array<uint8_t, 6>& onAir) {
    auto digit = [](char c) {
        return static_cast<uint8_t>(c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10);
    };
    for (size_t k = 0; k < 6; ++k)
        onAir[5 - k] = static_cast<uint8_t>(digit(text[k * 3]) * 16 + digit(text[k * 3 + 1]));
}

}  // namespace

bool ReadScanReportFields(const uint8_t* data, size_t size, ScanReportFields& fields) {
    WorkingCopy copy(data, size);
    if (!IsScanReport(copy))
        return false;
    ScanReportFrame frame = ReadScanReportFrame(copy);
    if (frame.rssi < -128 || frame.rssi > 127)
        return false;
    AddressOnAirFromText(frame.addressText, fields.advert.addressOnAir);
    fields.advert.rssi = frame.rssi;
    size_t available = size > frame.advDataOffset ? size - frame.advDataOffset : 0;
    available = std::min(available, kReportSize - std::min(kReportSize, frame.advDataOffset));
    size_t advSize = frame.hasAdvLen && frame.advLen > 0
                         ? std::min(static_cast<size_t>(frame.advLen), available)
                         : 0;
    fields.advert.data = data + std::min(frame.advDataOffset, size);
    fields.advert.size = advSize;

    fields.rebuildsExactly = false;
    if (size == kReportSize && frame.hasAdvLen && static_cast<size_t>(frame.advLen) == advSize) {
        std::vector<uint8_t> rebuilt;
        BuildAdvertReport(fields.advert, rebuilt);
        fields.rebuildsExactly =
            rebuilt.size() == size && std::memcmp(rebuilt.data(), data, size) == 0;
    }
    return true;
}

}  // namespace quorrel
