// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/gateway_json.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "decode/hex_text.h"
#include "device/bluez_advertiser.h"
#include "fleet/report_check.h"

namespace quorrel {

namespace {

using Json = nlohmann::json;

// Turns one gateway's JSON message into scan reports. ReadGatewayJson checks size, JSON form and
// address first, then whether there is a sighting at all, then the RSSI; ReadAdvert fills a
// BluezAdvertiser from the remaining fields, and ScanReportsFor makes the reports from it. The
// field helpers share one pattern: they return false with the problem set, and the caller stops at
// once, so a half-filled advertiser never reaches ScanReportsFor.
constexpr uint8_t kAdManufacturerData = 0xFF;
constexpr uint8_t kAdServiceData16 = 0x16;
constexpr uint8_t kAdServiceData32 = 0x20;
constexpr uint8_t kAdServiceData128 = 0x21;
// The TX Power Level AD structure holds one signed byte of dBm.
constexpr int kLowestTxPower = -127;
constexpr int kHighestTxPower = 127;

// An empty text succeeds with no bytes. On failure `bytes` may hold the pairs read before the bad
// one, so callers use it only after true.
bool HexBytes(const std::string& text, std::vector<uint8_t>& bytes) {
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        uint8_t byte = 0;
        if (!HexPairToByte(text[i], text[i + 1], byte))
            return false;
        bytes.push_back(byte);
    }
    return true;
}

// "0xfeaa", "feaa", "0000feaa", or a 128-bit UUID text: the UUID as the service data AD
// structure carries it (least significant byte first), and the structure's type.
bool ServiceUuid(std::string text, std::vector<uint8_t>& bytes, uint8_t& type) {
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)
        text.erase(0, 2);
    // A 128-bit UUID written with its four dashes has 36 characters; without them it is 32 digits,
    // which HexBytes reads as 16 bytes.
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    if (!HexBytes(text, bytes))
        return false;
    // The digits written choose the type, not the value: "feaa" is 2 bytes and gives 0x16, while
    // "0000feaa" is 4 bytes and gives 0x20, though both name the same UUID.
    if (bytes.size() == 2)
        type = kAdServiceData16;
    else if (bytes.size() == 4)
        type = kAdServiceData32;
    else if (bytes.size() == 16)
        type = kAdServiceData128;
    else
        return false;
    // The text has the most significant byte first: "feaa" reads as FE AA and leaves as AA FE.
    std::reverse(bytes.begin(), bytes.end());
    return true;
}

// The field, or null when the message leaves it out; a JSON null counts as left out.
const Json* Field(const Json& json, const char* key) {
    auto found = json.find(key);
    return found == json.end() || found->is_null() ? nullptr : &*found;
}

// A whole number within [low, high], whichever way the JSON writes it (-61, -61.0).
bool WholeNumberIn(const Json& value, int low, int high, int& out) {
    double number = 0;
    // Unsigned is asked first because is_number_integer() is true for unsigned values too:
    // 18446744073709551615 read as int64_t would become -1, a believable RSSI. Both integer
    // branches clamp to 2^53, up to which a double holds whole numbers exactly; a clamped value is
    // still far outside any int range and is refused below.
    if (value.is_number_unsigned())
        number = double(std::min<uint64_t>(value.get<uint64_t>(), uint64_t(1) << 53));
    else if (value.is_number_integer())
        number = double(
            std::clamp<int64_t>(value.get<int64_t>(), -(int64_t(1) << 53), int64_t(1) << 53));
    else if (value.is_number_float())
        number = value.get<double>();
    else
        return false;
    if (!std::isfinite(number) || number != std::floor(number) || number < low || number > high)
        return false;
    // Safe to convert only after the range check: casting a double that does not fit an int is
    // undefined behaviour.
    out = int(number);
    return true;
}

// A field that must be text; false, with the problem, when it is there and is no text.
bool TextField(const Json& json, const char* key, std::string& text, std::string& problem) {
    // Cleared first, so a missing field and an empty string both come out as true with empty text.
    // A caller that must tell them apart asks Field itself.
    text.clear();
    const Json* value = Field(json, key);
    if (!value)
        return true;
    if (!value->is_string()) {
        problem = std::string("\"") + key + "\" is no text";
        return false;
    }
    text = value->get<std::string>();
    return true;
}

// A field of hex digit pairs, at most `most` bytes.
bool HexField(const Json& json, const char* key, size_t most, std::vector<uint8_t>& bytes,
              std::string& problem) {
    std::string text;
    bytes.clear();
    if (!TextField(json, key, text, problem))
        return false;
    if (!HexBytes(text, bytes)) {
        problem = std::string("\"") + key + "\" is no hex text";
        return false;
    }
    // The limit counts decoded bytes, not digits: 508 digits make 254 bytes and pass, 510 make 255
    // and are refused.
    if (bytes.size() > most) {
        problem = std::string("\"") + key + "\" holds " + std::to_string(bytes.size()) +
                  " bytes, more than an AD structure holds (" + std::to_string(most) + ")";
        return false;
    }
    return true;
}

// Name, TX power, manufacturer and service data into `advertiser`; false with the problem.
bool ReadAdvert(const Json& json, BluezAdvertiser& advertiser, std::string& problem) {
    if (!TextField(json, "name", advertiser.name, problem))
        return false;
    if (advertiser.name.size() > kLongestAdvertisedName) {
        problem = "\"name\" is longer than the " + std::to_string(kLongestAdvertisedName) +
                  " bytes a device name holds";
        return false;
    }
    if (const Json* tx = Field(json, "txpower")) {
        int txPower = 0;
        if (!WholeNumberIn(*tx, kLowestTxPower, kHighestTxPower, txPower)) {
            problem = "\"txpower\" is no whole number of dBm from " +
                      std::to_string(kLowestTxPower) + " to " + std::to_string(kHighestTxPower);
            return false;
        }
        advertiser.txPower = txPower;
    }
    std::vector<uint8_t> bytes;
    if (!HexField(json, "manufacturerdata", kLongestAdStructureData, bytes, problem))
        return false;
    // The map is keyed by AD type. Missing or empty data adds no entry.
    if (!bytes.empty())
        advertiser.advertisingData[kAdManufacturerData] = bytes;
    if (!HexField(json, "servicedata", kLongestAdStructureData, bytes, problem))
        return false;
    // Asked again because empty `bytes` may also mean an empty string: with a UUID, that still
    // gives a structure holding the UUID alone. Without the field, "servicedatauuid" is not even
    // looked at.
    if (Field(json, "servicedata")) {
        std::string uuidText;
        std::vector<uint8_t> uuid;
        uint8_t type = 0;
        if (!TextField(json, "servicedatauuid", uuidText, problem))
            return false;
        // Service data without its UUID says nothing that can be rebuilt.
        if (!uuidText.empty() && !ServiceUuid(uuidText, uuid, type)) {
            problem = "\"servicedatauuid\" is no UUID";
            return false;
        }
        // The UUID shares the structure with the data, so data that passed HexField can still be
        // too long here: 253 bytes and a 2-byte UUID make 255, one over 254.
        if (uuid.size() + bytes.size() > kLongestAdStructureData) {
            problem = "\"servicedata\" and its UUID are longer than an AD structure holds (" +
                      std::to_string(kLongestAdStructureData) + " bytes)";
            return false;
        }
        if (!uuid.empty()) {
            uuid.insert(uuid.end(), bytes.begin(), bytes.end());
            advertiser.advertisingData[type] = uuid;
        }
    }
    return true;
}

}  // namespace

// A reading ends in one of four ways: unreadable with a problem, a problem alone for an impossible
// field, neither problem nor reports when there is no sighting, or the result of ScanReportsFor.
GatewayJsonReading ReadGatewayJson(const std::string& payload) {
    GatewayJsonReading reading;
    auto unreadable = [&](std::string problem) {
        reading.problem = std::move(problem);
        reading.unreadable = true;
        return reading;
    };
    if (payload.size() > kLongestGatewayJson)
        return unreadable(std::to_string(payload.size()) + " bytes, more than the " +
                          std::to_string(kLongestGatewayJson) + " an advertiser's message takes");
    // The last argument turns parse exceptions off: bad JSON, including text that is not valid
    // UTF-8, comes back as a discarded value instead.
    Json json = Json::parse(payload, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return unreadable("not a JSON object");
    BluezAdvertiser advertiser;
    const Json* id = Field(json, "id");
    // is_string() must come before get<std::string>(), which throws on another type even though
    // parsing does not.
    if (!id || !id->is_string() || !ParseAddressText(id->get<std::string>(), advertiser.address))
        return unreadable("no address in \"id\"");
    const Json* rssi = Field(json, "rssi");
    const Json* state = Field(json, "state");
    // This comes before the RSSI's value is checked, so an offline message is no sighting even if
    // its "rssi" is impossible. A "state" that is no text is ignored.
    if (!rssi || (state && state->is_string() && state->get<std::string>() == "offline"))
        return reading;
    int value = 0;
    if (!WholeNumberIn(*rssi, kLowestRssi, kHighestRssi, value)) {
        reading.problem = "\"rssi\" is no whole number of dBm from " + std::to_string(kLowestRssi) +
                          " to " + std::to_string(kHighestRssi);
        return reading;
    }
    advertiser.rssi = value;
    if (!ReadAdvert(json, advertiser, reading.problem))
        return reading;
    reading.reports = ScanReportsFor(advertiser);
    return reading;
}

}  // namespace quorrel
