// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/controller_factory.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

// Runs ParseSimulateOption on fresh options for each argument. A bare option means 1, while a
// zero, trailing text or an empty value is still recognised as the option but sets the error and
// leaves the count at 0. A longer word such as "--simulated" is not the option.
TEST(ParseSimulateOption, ReadsTheCountAndRejectsTheRest) {
    struct Case {
        const char* arg;
        bool isOption;
        bool error;
        int simulate;
    };
    const Case cases[] = {
        {"--simulate", true, false, 1},   {"--simulate=4", true, false, 4},
        {"--simulate=0", true, true, 0},  {"--simulate=x", true, true, 0},
        {"--simulate=3x", true, true, 0}, {"--simulate=", true, true, 0},
        {"--simulated", false, false, 0}, {"--stats", false, false, 0},
    };
    for (const Case& c : cases) {
        DeviceOptions options;
        bool error = false;
        EXPECT_EQ(ParseSimulateOption(c.arg, options, error), c.isOption) << c.arg;
        EXPECT_EQ(error, c.error) << c.arg;
        EXPECT_EQ(options.simulate, c.simulate) << c.arg;
    }
}

}  // namespace
}  // namespace quorrel
