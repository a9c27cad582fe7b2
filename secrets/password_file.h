// SPDX-License-Identifier: GPL-3.0-or-later
// The broker's password, from a file of its owner's (--mqtt-password-file) or from the
// environment (QUORREL_MQTT_PASSWORD), never from the command line, which every user of the
// machine can read. The file's first line is the password; a "\r\n" ending is taken off, and
// what follows the first line is left alone. No message ever holds the password.
#pragma once

#include <cstddef>
#include <string>

namespace quorrel {

// MQTT carries a password with a two-byte length.
inline constexpr size_t kLongestPassword = 65535;

// The environment variable a password may come from when no password file is given.
inline constexpr const char* kPasswordVariable = "QUORREL_MQTT_PASSWORD";

// Why `password` cannot be sent to a broker ("is empty", "holds a zero byte", "is longer
// than ..."), as the end of a sentence; empty when it can.
std::string PasswordProblem(const std::string& password);

// The password in the text of a password file: its first line. Returns the problem, as
// PasswordProblem, with `password` then empty.
std::string PasswordFromFileText(const std::string& text, std::string& password);

// Reads the password file at `path` (see ReadSecretFile). Returns the error text naming the
// file, empty when all is well.
std::string ReadPasswordFile(const std::string& path, std::string& password);

// The broker's password as the programs take it: from `passwordFile` when one is named, else
// from kPasswordVariable when it is set (an empty value: no password), else none. Returns the
// error text, empty when all is well.
std::string ReadBrokerPassword(const std::string& passwordFile, std::string& password);

}  // namespace quorrel
