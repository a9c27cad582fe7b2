// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sensor_reader.h"

#include <optional>

#include "decode/decoded_report.h"
#include "dissect/report_analysis.h"

namespace quorrel {

namespace {

// The window says a key that does not fit itself, in its log (see SensorTap), so the keyring
// needs no notice of its own.
std::shared_ptr<SensorKeyring> KeyringOf(const std::shared_ptr<const SensorKeys>& keys) {
    if (!keys)
        return nullptr;
    return std::make_shared<SensorKeyring>(*keys, SensorKeyring::WrongKeyNotice());
}

}  // namespace

WindowSensorReader::WindowSensorReader(std::shared_ptr<const SensorKeys> keys)
    : reader_(KeyringOf(keys)) {}

const SensorReading& WindowSensorReader::Read(const uint8_t* adv, size_t size,
                                              const std::string& address) {
    return reader_.Read(adv, size, std::string_view(address));
}

const SensorReading& WindowSensorReader::Read(const DecodedReport& decoded) {
    if (!decoded.IsScan())
        return reader_.Read(nullptr, 0, std::string_view());
    return reader_.Read(decoded.AdvData(), decoded.AdvDataSize(), DissectionOf(decoded),
                        std::string_view(decoded.frame.addressText));
}

std::shared_ptr<const SensorKeys> LoadWindowSensorKeys(std::string& problem) {
    // No file is the usual case: nothing to say.
    std::optional<SensorKeys> keys = LoadSensorKeysFile(DefaultSensorKeysPath(), problem);
    return keys ? std::make_shared<const SensorKeys>(std::move(*keys)) : nullptr;
}

}  // namespace quorrel
