// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/controller_factory.h"

#include <charconv>

#include "device/hidapi_backend.h"
#include "device/sim_backend.h"

namespace quorrel {

namespace {

// Turns command-line arguments into DeviceOptions and builds the HID controller from them. Each
// parser looks at one argument and tells whether it was its own, so a caller can try them in turn
// before MakeHidController reads the options.
constexpr std::string_view kSimulate = "--simulate";
constexpr int kMostSimulated = 64;

}  // namespace

bool ParseSimulateOption(std::string_view arg, DeviceOptions& options, bool& error) {
    error = false;
    if (arg.substr(0, kSimulate.size()) != kSimulate)
        return false;
    std::string_view rest = arg.substr(kSimulate.size());
    if (rest.empty()) {
        options.simulate = 1;
        return true;
    }
    // A longer word such as "--simulated" is not this option.
    if (rest[0] != '=')
        return false;
    rest.remove_prefix(1);
    int count = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), count);
    // The whole rest must be a number in range: "=8x" stops before the end, "=" has no digits and
    // "=65" is too many. `options` then stays unchanged.
    if (ec != std::errc() || end != rest.data() + rest.size() || count < 1 ||
        count > kMostSimulated) {
        error = true;
        return true;
    }
    options.simulate = count;
    return true;
}

bool ParseAdapterOption(std::string_view arg, DeviceOptions& options) {
    if (arg != "--adapter")
        return false;
    options.adapters = true;
    return true;
}

std::unique_ptr<HidController> MakeHidController(const DeviceOptions& options, QObject* parent) {
    if (options.simulate <= 0)
        return std::make_unique<HidController>(MakeHidApiBackend(), parent);
    auto backend = std::make_unique<SimBackend>();
    for (int i = 0; i < options.simulate; ++i) {
        // Scanners are numbered from 0 and plugged in before the move below leaves `backend` null.
        backend->Plug(SimScannerConfig(i, options.reportsPerSecond, options.advertisers));
    }
    return std::make_unique<HidController>(std::move(backend), parent);
}

}  // namespace quorrel
