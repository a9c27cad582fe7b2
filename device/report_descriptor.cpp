// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/report_descriptor.h"

#include <algorithm>
#include <map>

namespace quorrel {

namespace {

// Short item types and the tags this parser needs.
enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2 };
// The same tag number means different things under different item types: 0x8 is Input as a main
// item and Report ID as a global one, so a tag is compared only once its type is known.
constexpr uint8_t kTagInput = 0x8;
constexpr uint8_t kTagOutput = 0x9;
constexpr uint8_t kTagReportSize = 0x7;
constexpr uint8_t kTagReportId = 0x8;
constexpr uint8_t kTagReportCount = 0x9;
constexpr uint8_t kTagPush = 0xA;
constexpr uint8_t kTagPop = 0xB;
constexpr uint8_t kLongItemPrefix = 0xFE;

struct GlobalState {
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

// Item data is little-endian: the bytes 0x2C 0x01 give 300. No data gives 0, and more than four
// bytes would shift past the 32 bits.
uint32_t ItemValue(const uint8_t* data, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= uint32_t{data[i]} << (8 * i);
    return value;
}

// Rounds each report up to whole bytes, takes the largest and adds the ID byte: 12 bits fill 2
// bytes and give 3. The cap keeps the cast from wrapping round.
uint16_t LongestReport(const std::map<uint32_t, uint64_t>& bitsById) {
    uint64_t longest = 0;
    for (const auto& [id, bits] : bitsById)
        longest = std::max(longest, (bits + 7) / 8);
    if (longest == 0)
        return 0;
    return static_cast<uint16_t>(std::min<uint64_t>(longest + 1, UINT16_MAX));
}

}  // namespace

ReportLengths ParseReportDescriptor(const uint8_t* descriptor, size_t length) {
    ReportLengths result;
    GlobalState global;
    std::vector<GlobalState> stack;
    std::map<uint32_t, uint64_t> inputBits, outputBits;

    size_t pos = 0;
    while (pos < length) {
        uint8_t prefix = descriptor[pos];
        if (prefix == kLongItemPrefix) {
            size_t dataSize = pos + 1 < length ? descriptor[pos + 1] : 0;
            // Prefix, size byte and tag byte come before the data. When the size byte is cut off,
            // pos still passes the end and the loop stops.
            pos += 3 + dataSize;
            continue;
        }
        size_t size = prefix & 0x3;
        // Size code 3 stands for four data bytes.
        if (size == 3)
            size = 4;
        if (pos + 1 + size > length)
            break;  // a truncated last item is ignored
        uint8_t type = (prefix >> 2) & 0x3;
        uint8_t tag = prefix >> 4;
        uint32_t value = ItemValue(descriptor + pos + 1, size);
        pos += 1 + size;

        if (type == kMain && (tag == kTagInput || tag == kTagOutput)) {
            auto& bits = tag == kTagInput ? inputBits : outputBits;
            // Several items can build one report, so their bits add up: three 1-bit buttons and 5
            // bits of padding make 8. Without report IDs they all gather under 0. The product is
            // widened first so that large values don't overflow 32 bits.
            bits[global.reportId] += uint64_t{global.reportSize} * global.reportCount;
        } else if (type == kGlobal) {
            switch (tag) {
                case kTagReportSize:
                    global.reportSize = value;
                    break;
                case kTagReportId:
                    global.reportId = value;
                    result.usesReportIds = true;
                    break;
                case kTagReportCount:
                    global.reportCount = value;
                    break;
                case kTagPush:
                    stack.push_back(global);
                    break;
                case kTagPop:
                    // A Pop without a matching Push leaves the state as it is.
                    if (!stack.empty()) {
                        global = stack.back();
                        stack.pop_back();
                    }
                    break;
                default:
                    break;
            }
        }
    }
    result.caps.InputReportByteLength = LongestReport(inputBits);
    result.caps.OutputReportByteLength = LongestReport(outputBits);
    return result;
}

ReportLengths ParseReportDescriptor(const std::vector<uint8_t>& descriptor) {
    return ParseReportDescriptor(descriptor.data(), descriptor.size());
}

}  // namespace quorrel
