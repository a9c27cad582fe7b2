// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/sensors/sensor_reader.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "decode/hex_text.h"

namespace quorrel {

// Turns adverts into sensor readings and tells of an advertiser whose key does not fit once, until
// it is forgotten. The Read overloads lead into the one taking six address bytes: missing facts
// are read first, address text is parsed next, then DecodeSensor fills the one reading_ that the
// next call overwrites. A wrongKey result goes to the keyring, whose mutex guards the set of
// addresses already told of.
SensorKeyring::SensorKeyring(SensorKeys keys, WrongKeyNotice onWrongKey)
    : keys_(std::move(keys)), onWrongKey_(std::move(onWrongKey)) {}

void SensorKeyring::NoteWrongKey(const uint8_t address[6]) {
    std::array<uint8_t, 6> key;
    std::memcpy(key.data(), address, 6);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Insert and test are one step under the lock, so when two threads bring the same address,
        // one goes on and the other returns here.
        if (!told_.insert(key).second)
            return;
    }
    if (!onWrongKey_)
        return;
    // Twelve hex digits, five colons and the terminator: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", key[0], key[1], key[2],
                  key[3], key[4], key[5]);
    // Called with the lock released: std::mutex is not recursive, so a notice that calls Forget or
    // toldCount would otherwise deadlock.
    onWrongKey_(text);
}

void SensorKeyring::Forget(const std::vector<std::string>& addresses) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (told_.empty())
        return;
    for (const std::string& text : addresses) {
        std::array<uint8_t, 6> key;
        // A text that does not parse is skipped; the rest are still forgotten.
        if (ParseAddressText(text, key.data()))
            told_.erase(key);
    }
}

size_t SensorKeyring::toldCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return told_.size();
}

void SensorReader::Forget(const std::vector<std::string>& addresses) {
    if (keyring_)
        keyring_->Forget(addresses);
}

SensorReader::SensorReader(std::shared_ptr<SensorKeyring> keyring) : keyring_(std::move(keyring)) {}

const SensorReading& SensorReader::Read(const uint8_t* advData, size_t size,
                                        const AdvertFacts& facts, const uint8_t address[6]) {
    SensorAdvert advert;
    advert.block = advData;
    advert.size = size;
    advert.facts = &facts;
    std::memcpy(advert.address, address, 6);
    // The keys need no lock, as the keyring does not change them after construction.
    DecodeSensor(advert, keyring_ ? &keyring_->keys() : nullptr, reading_);
    if (reading_.wrongKey && keyring_)
        keyring_->NoteWrongKey(address);
    return reading_;
}

const SensorReading& SensorReader::Read(const uint8_t* advData, size_t size,
                                        const AdvertFacts& facts, std::string_view addressText) {
    uint8_t address[6];
    ParseAddressText(addressText, address);
    return Read(advData, size, facts, address);
}

const SensorReading& SensorReader::Read(const uint8_t* advData, size_t size,
                                        std::string_view addressText) {
    ReadAdvertFacts(advData, size, facts_);
    return Read(advData, size, facts_, addressText);
}

}  // namespace quorrel
