// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sensor_reader.h"

#include <sys/stat.h>

#include "decode/decoded_report.h"
#include "dissect/ad_dissector.h"

namespace quorrel {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseAddressText(const std::string& text, uint8_t (&address)[6]) {
    if (text.size() != 17)
        return false;
    for (int k = 0; k < 6; ++k) {
        const int high = HexDigit(text[size_t(3 * k)]);
        const int low = HexDigit(text[size_t(3 * k + 1)]);
        if (high < 0 || low < 0 || (k < 5 && text[size_t(3 * k + 2)] != ':'))
            return false;
        address[k] = uint8_t(high << 4 | low);
    }
    return true;
}

const SensorReading& SensorReader::Read(const uint8_t* adv, size_t size,
                                        const std::string& address) {
    SensorAdvert advert;
    if (!ParseAddressText(address, advert.address)) {
        reading_.Clear();
        return reading_;
    }
    DissectAdvData(adv, size, dissection_);
    advert.block = adv;
    advert.size = size;
    advert.dissection = &dissection_;
    DecodeSensor(advert, keys_.get(), reading_);
    return reading_;
}

const SensorReading& SensorReader::Read(const DecodedReport& decoded) {
    if (!decoded.IsScan()) {
        reading_.Clear();
        return reading_;
    }
    return Read(decoded.AdvData(), decoded.AdvDataSize(), decoded.frame.addressText);
}

std::shared_ptr<const SensorKeys> LoadWindowSensorKeys(std::string& problem) {
    problem.clear();
    const std::string path = DefaultSensorKeysPath();
    struct stat info {};
    // No file is the usual case: nothing to say.
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return nullptr;
    auto keys = std::make_shared<SensorKeys>();
    problem = keys->Load(path);
    return keys;
}

}  // namespace quorrel
