// SPDX-License-Identifier: GPL-3.0-or-later
// A compact JSON object written field by field, without Qt. The texts come from advertisers,
// which send whatever bytes they like: a text ends at its first zero byte (the padding some
// names carry), invalid UTF-8 becomes U+FFFD and control characters are escaped, so the
// object is always valid JSON. This is what the gateways' own messages do with the same texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorrel {

// `text` as a quoted JSON string.
std::string JsonQuoted(std::string_view text);

// The shortest text that reads back as `value`, with a '.' whatever the locale.
std::string JsonNumber(double value);

class JsonObjectWriter {
public:
    JsonObjectWriter& Text(std::string_view key, std::string_view value);
    JsonObjectWriter& Integer(std::string_view key, int64_t value);
    JsonObjectWriter& Number(std::string_view key, double value);
    // `json` must already be valid JSON (an object or an array written by the caller).
    JsonObjectWriter& Raw(std::string_view key, std::string_view json);
    std::string Finish() const { return json_ + "}"; }

private:
    void Key(std::string_view key);

    std::string json_ = "{";
};

}  // namespace quorrel
