// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of sensors that encrypt their adverts, one per advertiser address, as the user
// keeps them in a private text file:
//
//     # Bedroom thermometer
//     A4:C1:38:12:34:56 0123456789abcdef0123456789abcdef
//
// A key never appears in a message: an error names the line, never its text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace quorrel {

class SensorKeys {
public:
    using Key = std::array<uint8_t, 16>;

    // Reads the lines of `text`, one `ADDRESS KEY` a line, `#` comments and blank lines
    // allowed. Returns the first problem ("line 3: ..."), keeping the keys already held;
    // empty when all is well, the keys then being those of `text`.
    std::string Parse(const std::string& text);

    // Reads the file at `path`, refusing it when other users may read it (as ssh refuses a
    // private key). Returns the problem naming the file, keeping the keys already held.
    std::string Load(const std::string& path);

    // The key of the advertiser, its address most significant byte first; nullptr if none.
    const Key* Find(const uint8_t address[6]) const;

    size_t Size() const { return keys_.size(); }
    bool Empty() const { return keys_.empty(); }

private:
    std::map<std::array<uint8_t, 6>, Key> keys_;
};

// Where the keys file lives unless the user names another: beside the window's settings,
// in $XDG_CONFIG_HOME/Quorrel/keys.conf or ~/.config/Quorrel/keys.conf. Empty without a
// home folder.
std::string DefaultSensorKeysPath();

// The keys of the file at `path`, as every program loads them, once, at its start. A missing
// file is no problem (most users have no encrypted sensor), so `problem` stays empty; a file
// that is open to other users, cannot be read or has a malformed line gives no keys and says
// why in `problem` (never with a key), for the program to say in its own words.
SensorKeys LoadSensorKeysFile(const std::string& path, std::string& problem);

// The keys of the default file, as a program loads them at its start. A missing file is no
// problem (most users have no encrypted sensor), so `problem` stays empty; a file that is open
// to other users or has a malformed line gives no keys and says why in `problem`, for the
// program to show where its user reads its messages before it goes on without them.
SensorKeys LoadDefaultSensorKeys(std::string& problem);

}  // namespace quorrel
