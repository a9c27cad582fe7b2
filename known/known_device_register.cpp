// SPDX-License-Identifier: GPL-3.0-or-later
#include "known/known_device_register.h"

namespace quorrel {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "6B:CD:FE:4D:AB:10" into its six bytes, most significant first.
std::optional<DeviceAddress> AddressOf(std::string_view text) {
    if (text.size() != 17)
        return std::nullopt;
    DeviceAddress address{};
    for (size_t k = 0; k < 6; ++k) {
        const int high = HexDigit(text[3 * k]);
        const int low = HexDigit(text[3 * k + 1]);
        if (high < 0 || low < 0 || (k < 5 && text[3 * k + 2] != ':'))
            return std::nullopt;
        address[k] = static_cast<uint8_t>(high << 4 | low);
    }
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
