// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one set of known devices, loaded once and shared like the sensors' keyring:
// the devices of the file and the matcher with its resolved addresses. Every consumer of a
// report asks the report's analysis who sent it, and the analysis asks here, once per report,
// on the feed's thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "known/known_device_matcher.h"
#include "known/known_devices_file.h"

namespace quorrel {

class KnownDeviceRegister {
public:
    explicit KnownDeviceRegister(KnownDevices known);
    KnownDeviceRegister(const KnownDeviceRegister&) = delete;
    KnownDeviceRegister& operator=(const KnownDeviceRegister&) = delete;

    const std::vector<KnownDevice>& devices() const { return known_.devices; }
    // What was wrong with the file, a line each, for the program to say once.
    const std::vector<std::string>& problems() const { return known_.problems; }
    bool Empty() const { return known_.devices.empty(); }

    // The index of the known device that sent the advert; `addressText` as the reports give
    // it ("6B:CD:FE:4D:AB:10").
    std::optional<size_t> Identify(std::string_view addressText, const uint8_t* block,
                                   const AdvertFacts& facts);

    const AddressResolver& resolver() const { return matcher_.resolver(); }

private:
    KnownDevices known_;
    KnownDeviceMatcher matcher_;
};

// The devices of the file at `path` (empty: the default file), as every program loads them.
KnownDevices LoadKnownDevices(const std::string& path);

}  // namespace quorrel
