// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/sensors/tests/sensor_test_adverts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "decode/advert_facts.h"

namespace quorrel {

// Builds Bluetooth LE advertising data from hex for the sensor tests and turns what the decoders
// return into forms a test can compare. A TestAdvert assembles its block, reads the facts from it,
// and lends both to a decoder through View. DecodeBlock takes a ready-made block down the same
// path without keys. The remaining helpers render or search a reading, or replay a decoder over
// shortened service data.
TestAdvert::TestAdvert(uint16_t uuid, const std::string& serviceDataHex, const std::string& address,
                       const std::string& name)
    : serviceData_(Hex(serviceDataHex)) {
    unsigned parts[6] = {};
    EXPECT_EQ(std::sscanf(address.c_str(), "%x:%x:%x:%x:%x:%x", &parts[0], &parts[1], &parts[2],
                          &parts[3], &parts[4], &parts[5]),
              6);
    for (int i = 0; i < 6; ++i)
        address_[i] = uint8_t(parts[i]);
    block_ = {0x02, 0x01, 0x06};
    // The length counts the type byte, the two UUID bytes and the data, but not itself: 18 data
    // bytes give 21. The UUID follows low byte first, so 0xFCD2 becomes D2 FC.
    block_.push_back(uint8_t(3 + serviceData_.size()));
    block_.push_back(0x16);
    block_.push_back(uint8_t(uuid & 0xFF));
    block_.push_back(uint8_t(uuid >> 8));
    block_.insert(block_.end(), serviceData_.begin(), serviceData_.end());
    if (!name.empty()) {
        block_.push_back(uint8_t(1 + name.size()));
        block_.push_back(0x09);
        block_.insert(block_.end(), name.begin(), name.end());
    }
    // Must come last, so that the facts cover the finished block, name included.
    ReadAdvertFacts(block_.data(), block_.size(), facts_);
}

// The view borrows block_ and facts_, so the TestAdvert must outlive it; only the address is
// copied.
SensorAdvert TestAdvert::View() const {
    SensorAdvert advert;
    advert.block = block_.data();
    advert.size = block_.size();
    advert.facts = &facts_;
    std::copy(address_, address_ + 6, advert.address);
    return advert;
}

std::string ValuesText(const SensorReading& reading) {
    std::string text;
    for (const SensorValue& value : reading.values) {
        char number[64];
        if (value.isBool)
            std::snprintf(number, sizeof number, "%s", value.number != 0 ? "true" : "false");
        else
            std::snprintf(number, sizeof number, "%.*f", int(value.decimals), value.number);
        text += text.empty() ? "" : " ";
        text += std::string(value.key) + "=" + number;
    }
    return text;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : "; ") + text;
    return joined;
}

DecodedBlock DecodeBlock(const std::vector<uint8_t>& block) {
    AdvertFacts facts;
    ReadAdvertFacts(block.data(), block.size(), facts);
    SensorAdvert advert;
    advert.block = block.data();
    advert.size = block.size();
    advert.facts = &facts;
    DecodedBlock decoded;
    decoded.found = DecodeSensor(advert, nullptr, decoded.reading);
    return decoded;
}

SensorKeys KeysOf(const std::string& text) {
    SensorKeys keys;
    EXPECT_EQ(keys.Parse(text), "");
    return keys;
}

// Gives the first match, as a pointer into reading.values that holds only while that reading lives
// unchanged.
const SensorValue* ValueOf(const SensorReading& reading, const std::string& key) {
    for (const SensorValue& value : reading.values) {
        if (key == value.key)
            return &value;
    }
    return nullptr;
}

void ExpectPrefixesGiveNoWrongValue(const TestAdvert& advert, Decoder decode,
                                    const SensorKeys* keys) {
    const std::vector<uint8_t>& data = advert.ServiceData();
    SensorReading whole;
    decode(advert.View(), data.data(), data.size(), keys, whole);
    for (size_t size = 0; size < data.size(); ++size) {
        std::unique_ptr<uint8_t[]> prefix(new uint8_t[size ? size : 1]);
        std::copy(data.begin(), data.begin() + long(size), prefix.get());
        SensorReading part;
        // Only the service data is cut; the view still shows the full block and its facts. The
        // result is ignored, since a prefix may be refused or may give fewer values.
        decode(advert.View(), prefix.get(), size, keys, part);
        for (const SensorValue& value : part.values) {
            const SensorValue* full = ValueOf(whole, value.key);
            // A failed ASSERT returns from the function, so the next line cannot read through a
            // null pointer.
            ASSERT_TRUE(full) << value.key << " from the first " << size << " bytes";
            EXPECT_EQ(value.number, full->number) << value.key << ", " << size << " bytes";
        }
    }
}

}  // namespace quorrel
