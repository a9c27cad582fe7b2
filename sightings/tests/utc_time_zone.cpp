// SPDX-License-Identifier: GPL-3.0-or-later
// The time texts follow the system's time zone; the tests fix it to UTC so that they read
// the same everywhere.
#include <cstdlib>
#include <ctime>

namespace {

struct UtcTimeZone {
    UtcTimeZone() {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

const UtcTimeZone kUtcTimeZone;

}  // namespace
