// SPDX-License-Identifier: GPL-3.0-or-later
// Adverts for the sensor format tests, built from hex as the formats' documents print them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/testing/hex_bytes.h"
#include "dissect/sensors/format_decoders.h"
#include "dissect/sensors/sensor_keys.h"
#include "dissect/sensors/sensor_reading.h"

namespace quorrel {

// A block of a flags structure, one service data structure and, if given, a complete name.
class TestAdvert {
public:
    TestAdvert(uint16_t uuid, const std::string& serviceDataHex, const std::string& address,
               const std::string& name = "");

    SensorAdvert View() const;
    const std::vector<uint8_t>& ServiceData() const { return serviceData_; }

private:
    std::vector<uint8_t> block_;
    std::vector<uint8_t> serviceData_;
    AdvertFacts facts_;  // of block_
    uint8_t address_[6] = {};
};

// The readings as "key=value" with the decimals the format carries, in order.
std::string ValuesText(const SensorReading& reading);

// Texts joined by "; ", as the tables of cases write the reasons a value was dropped.
std::string Joined(const std::vector<std::string>& texts);

// What the table of models makes of a whole advertising data block.
struct DecodedBlock {
    bool found = false;
    SensorReading reading;
};
DecodedBlock DecodeBlock(const std::vector<uint8_t>& block);

// Keys parsed from text; the test fails if the text is not accepted.
SensorKeys KeysOf(const std::string& text);

using Decoder = bool (*)(const SensorAdvert&, const uint8_t*, size_t, const SensorKeys*,
                         SensorReading&);

// A value of the reading by key, or nullptr.
const SensorValue* ValueOf(const SensorReading& reading, const std::string& key);

// Decodes every prefix of the advert's service data, each in a buffer of exactly its size
// so that a read past the end is a read past the allocation. Each prefix must give only
// values the whole advert gives, with the same numbers.
void ExpectPrefixesGiveNoWrongValue(const TestAdvert& advert, Decoder decode,
                                    const SensorKeys* keys);

}  // namespace quorrel
