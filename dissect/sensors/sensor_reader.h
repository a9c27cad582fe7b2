// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the sensor behind a scan report, once per report for every consumer of the reports
// (the JSON lines, the history, the publishers, the window's Sensors tab and detail windows),
// so that they all give the same values for the same advert and tell the user of a key that
// does not fit only once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "decode/advert_facts.h"
#include "dissect/sensors/sensor_keys.h"
#include "dissect/sensors/sensor_reading.h"

namespace quorrel {

// What the readers of one program share: the user's keys, and the advertisers whose key was
// found not to fit. Safe to use from several threads.
class SensorKeyring {
public:
    // Called once per advertiser whose adverts its key does not verify, with its address
    // text ("A4:C1:38:12:34:56"); never with the key.
    using WrongKeyNotice = std::function<void(const std::string& address)>;

    SensorKeyring() = default;
    SensorKeyring(SensorKeys keys, WrongKeyNotice onWrongKey);

    const SensorKeys& keys() const { return keys_; }
    // Tells onWrongKey of the advertiser, unless it was told of it before.
    void NoteWrongKey(const uint8_t address[6]);
    // The advertisers left the program: one that comes back with a wrong key is told of again.
    void Forget(const std::vector<std::string>& addresses);
    size_t toldCount();

private:
    SensorKeys keys_;
    WrongKeyNotice onWrongKey_;
    std::mutex mutex_;
    std::set<std::array<uint8_t, 6>> told_;
};

// Reads one advert after another into a reading it keeps, reusing its buffers. The feed's
// analysis (dissect/report_analysis.h) holds the program's one reader, so that every report is
// read once; a reader of its own serves adverts kept apart from their reports.
class SensorReader {
public:
    // Without a keyring, encrypted adverts give no values.
    explicit SensorReader(std::shared_ptr<SensorKeyring> keyring = nullptr);

    // The reading of the advert of `size` bytes at `advData`, whose facts are `facts`, sent
    // by `address` (most significant byte first); valid until the next call. Not
    // Recognised() when no known sensor sent it.
    const SensorReading& Read(const uint8_t* advData, size_t size, const AdvertFacts& facts,
                              const uint8_t address[6]);
    // The same with the address as a scan report's header shows it, "6B:CD:FE:4D:AB:10"; an
    // address text of another form reads as 00:00:00:00:00:00 (no key then fits).
    const SensorReading& Read(const uint8_t* advData, size_t size, const AdvertFacts& facts,
                              std::string_view addressText);
    // The same for bytes whose facts are not read yet.
    const SensorReading& Read(const uint8_t* advData, size_t size, std::string_view addressText);

    const SensorReading& reading() const { return reading_; }
    const std::shared_ptr<SensorKeyring>& keyring() const { return keyring_; }
    // What the keyring keeps of these advertisers goes (see SensorKeyring::Forget).
    void Forget(const std::vector<std::string>& addresses);

private:
    std::shared_ptr<SensorKeyring> keyring_;
    AdvertFacts facts_;  // of bytes read without their facts
    SensorReading reading_;
};

}  // namespace quorrel
