// SPDX-License-Identifier: GPL-3.0-or-later
// A file name in the test temporary folder that no other test process shares, so the tests
// may run in parallel, also from several checkouts at once.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace quorrel::testing {

inline std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "quorrel-" + std::to_string(::getpid()) + "-" + name;
}

}  // namespace quorrel::testing
