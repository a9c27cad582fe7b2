// SPDX-License-Identifier: GPL-3.0-or-later
#include "known/known_device_register.h"

namespace quorrel {

namespace {

// The value of each hex digit, -1 for any other character: a table, since the digits of
// random addresses would make the branches of a comparison go either way by chance.
struct HexDigits {
    int8_t value[256];
    constexpr HexDigits() : value() {
        for (int c = 0; c < 256; ++c)
            value[c] = -1;
        for (int d = 0; d < 10; ++d)
            value['0' + d] = int8_t(d);
        for (int d = 0; d < 6; ++d) {
            value['A' + d] = int8_t(10 + d);
            value['a' + d] = int8_t(10 + d);
        }
    }
};
constexpr HexDigits kHexDigits;

int HexDigit(char c) {
    return kHexDigits.value[static_cast<unsigned char>(c)];
}

// "6B:CD:FE:4D:AB:10" into its six bytes, most significant first.
std::optional<DeviceAddress> AddressOf(std::string_view text) {
    if (text.size() != 17)
        return std::nullopt;
    DeviceAddress address{};
    int bad = 0;  // any digit that is none, any separator that is no ':'
    for (size_t k = 0; k < 6; ++k) {
        const int high = HexDigit(text[3 * k]);
        const int low = HexDigit(text[3 * k + 1]);
        bad |= high | low | (k < 5 && text[3 * k + 2] != ':' ? -1 : 0);
        address[k] = static_cast<uint8_t>((high & 0xF) << 4 | (low & 0xF));
    }
    if (bad < 0)
        return std::nullopt;
    return address;
}

}  // namespace

KnownDeviceRegister::KnownDeviceRegister(KnownDevices known)
    : known_(std::move(known)), matcher_(known_.devices) {}

std::optional<size_t> KnownDeviceRegister::Identify(std::string_view addressText,
                                                    const uint8_t* block,
                                                    const AdvertFacts& facts) {
    if (known_.devices.empty())
        return std::nullopt;
    const std::optional<DeviceAddress> address = AddressOf(addressText);
    if (!address)
        return std::nullopt;
    return matcher_.Match(*address, block, facts);
}

KnownDevices LoadKnownDevices(const std::string& path) {
    return LoadKnownDevicesFile(path.empty() ? DefaultKnownDevicesPath() : path);
}

}  // namespace quorrel
