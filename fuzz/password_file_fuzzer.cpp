// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the password file's reader as the file's text, and checks that the
// password taken is the first line as a broker can take it (not empty, no zero byte, no line
// end, not longer than MQTT carries), and that a refusal never quotes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "secrets/password_file.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorrel;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string password = "left over";
    const std::string problem = PasswordFromFileText(text, password);
    std::string firstLine = text.substr(0, text.find('\n'));
    if (!firstLine.empty() && firstLine.back() == '\r')
        firstLine.pop_back();
    if (problem.empty()) {
        Check(password == firstLine);
        Check(!password.empty() && password.size() <= kLongestPassword);
        Check(password.find('\0') == std::string::npos && password.find('\n') == std::string::npos);
        return 0;
    }
    Check(password.empty());
    Check(firstLine.size() < 8 || problem.find(firstLine) == std::string::npos);
    return 0;
}
