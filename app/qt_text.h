// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between the core's byte texts and Qt's strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quorrel {

// Advertisers send their names as UTF-8 (the Bluetooth encoding for names); bytes that are
// not valid UTF-8 are shown as U+FFFD rather than dropped or mangled.
inline QString FromBytes(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string ToBytes(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace quorrel
