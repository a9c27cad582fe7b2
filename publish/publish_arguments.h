// SPDX-License-Identifier: GPL-3.0-or-later
// The --mqtt options of the command line, shared by quorrel-cli scan and the window.
#pragma once

#include <string>
#include <vector>

#include "publish/publish_options.h"

namespace quorrel {

extern const char* const kPublishOptionsUsage;

// The environment variable a password may come from when no password file is given.
inline constexpr const char* kPasswordVariable = "QUORREL_MQTT_PASSWORD";

struct PublishArguments {
    bool enabled = false;  // --mqtt was given
    std::string passwordFile;
    PublishOptions options;
};

enum class PublishArgumentResult { kNotMine, kTaken, kError };

// Takes args[i] (and its value, advancing i) if it is one of the --mqtt options.
PublishArgumentResult TakePublishArgument(const std::vector<std::string>& args, size_t& i,
                                          PublishArguments& arguments, std::string& error);

// Once all arguments are read: reads the password (file, else environment), checks what
// belongs together and fills the defaults. Returns an error text, empty when all is well.
// The password never appears in a message.
std::string FinishPublishArguments(PublishArguments& arguments);

}  // namespace quorrel
