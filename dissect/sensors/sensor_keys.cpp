// SPDX-License-Identifier: GPL-3.0-or-later
#include "dissect/sensors/sensor_keys.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "decode/hex_text.h"
#include "secrets/secret_file.h"

namespace quorrel {

namespace {

using Address = std::array<uint8_t, 6>;

// Two hex digits at `text[at]` into `out`.
bool HexByte(const std::string& text, size_t at, uint8_t& out) {
    if (at + 2 > text.size())
        return false;
    return HexPairToByte(text[at], text[at + 1], out);
}

bool ParseAddress(const std::string& word, Address& address) {
    if (word.size() != 17)
        return false;
    for (size_t i = 0; i < 6; ++i) {
        if (!HexByte(word, i * 3, address[i]) || (i < 5 && word[i * 3 + 2] != ':'))
            return false;
    }
    return true;
}

bool ParseKey(const std::string& word, SensorKeys::Key& key) {
    if (word.size() != 32)
        return false;
    for (size_t i = 0; i < 16; ++i) {
        if (!HexByte(word, i * 2, key[i]))
            return false;
    }
    return true;
}

std::string AddressText(const Address& address) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : address) {
        if (!text.empty())
            text += ':';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// The words of one line, the comment cut off. A `#` starts a comment anywhere, since
// neither an address nor a key holds one.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

}  // namespace

std::string SensorKeys::Parse(const std::string& text) {
    std::map<Address, Key> keys;
    std::map<Address, size_t> lineOf;
    std::istringstream lines(text);
    size_t number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        const std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        Address address{};
        Key key{};
        if (words.size() != 2 || !ParseAddress(words[0], address))
            return where + "expected an address such as A4:C1:38:12:34:56, then a key";
        if (!ParseKey(words[1], key))
            return where + "the key of " + AddressText(address) + " is not 32 hexadecimal digits";
        if (!keys.emplace(address, key).second)
            return where + AddressText(address) + " has a key already, on line " +
                   std::to_string(lineOf[address]);
        lineOf[address] = number;
    }
    keys_ = std::move(keys);
    return {};
}

std::string SensorKeys::Load(const std::string& path) {
    std::string text;
    const std::string problem = ReadSecretFile(path, "the keys file", text);
    if (!problem.empty())
        return problem;
    const std::string parseProblem = Parse(text);
    return parseProblem.empty() ? std::string() : "the keys file " + path + ", " + parseProblem;
}

const SensorKeys::Key* SensorKeys::Find(const uint8_t address[6]) const {
    Address wanted;
    std::copy(address, address + 6, wanted.begin());
    const auto found = keys_.find(wanted);
    return found == keys_.end() ? nullptr : &found->second;
}

std::string DefaultSensorKeysPath() {
    return QuorrelConfigPath("keys.conf");
}

std::optional<SensorKeys> LoadSensorKeysFile(const std::string& path, std::string& problem) {
    problem.clear();
    struct stat status;
    if (path.empty() || (::stat(path.c_str(), &status) != 0 && errno == ENOENT))
        return std::nullopt;
    SensorKeys keys;
    problem = keys.Load(path);
    return keys;
}

SensorKeys LoadDefaultSensorKeys(std::string& problem) {
    std::optional<SensorKeys> keys = LoadSensorKeysFile(DefaultSensorKeysPath(), problem);
    if (!problem.empty())
        problem += "; encrypted sensors stay without values";
    return keys ? std::move(*keys) : SensorKeys();
}

}  // namespace quorrel
