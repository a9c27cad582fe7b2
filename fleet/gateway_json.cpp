// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/gateway_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "decode/hex_text.h"
#include "device/bluez_advertiser.h"

namespace quorrel {

namespace {

constexpr uint8_t kAdManufacturerData = 0xFF;
constexpr uint8_t kAdServiceData16 = 0x16;
constexpr uint8_t kAdServiceData32 = 0x20;
constexpr uint8_t kAdServiceData128 = 0x21;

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
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    if (!HexBytes(text, bytes))
        return false;
    if (bytes.size() == 2)
        type = kAdServiceData16;
    else if (bytes.size() == 4)
        type = kAdServiceData32;
    else if (bytes.size() == 16)
        type = kAdServiceData128;
    else
        return false;
    std::reverse(bytes.begin(), bytes.end());
    return true;
}

std::string Text(const nlohmann::json& json, const char* key) {
    auto found = json.find(key);
    return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

std::vector<std::vector<uint8_t>> ScanReportsFromGatewayJson(const std::string& payload,
                                                             std::string& problem) {
    problem.clear();
    nlohmann::json json = nlohmann::json::parse(payload, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        problem = "not a JSON object";
        return {};
    }
    BluezAdvertiser advertiser;
    if (!ParseAddressText(Text(json, "id"), advertiser.address)) {
        problem = "no address in \"id\"";
        return {};
    }
    auto rssi = json.find("rssi");
    if (rssi == json.end() || !rssi->is_number() || Text(json, "state") == "offline")
        return {};
    advertiser.rssi = rssi->get<int>();
    advertiser.name = Text(json, "name");
    if (auto tx = json.find("txpower"); tx != json.end() && tx->is_number())
        advertiser.txPower = tx->get<int>();
    std::vector<uint8_t> bytes;
    if (HexBytes(Text(json, "manufacturerdata"), bytes) && !bytes.empty())
        advertiser.advertisingData[kAdManufacturerData] = bytes;
    std::vector<uint8_t> uuid;
    uint8_t type = 0;
    if (HexBytes(Text(json, "servicedata"), bytes) &&
        ServiceUuid(Text(json, "servicedatauuid"), uuid, type)) {
        uuid.insert(uuid.end(), bytes.begin(), bytes.end());
        advertiser.advertisingData[type] = uuid;
    }
    return ScanReportsFor(advertiser);
}

}  // namespace quorrel
