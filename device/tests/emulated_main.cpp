// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated-device tests run with libumockdev-preload loaded, which redirects /sys, /dev and
// the udev netlink socket to the testbed; started without it, the program starts itself
// again with it, so that ctest and a direct call both work.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void RestartWithPreload(char** argv) {
    const char* preload = std::getenv("LD_PRELOAD");
    std::string libraries = "libumockdev-preload.so.0";
    if (preload && *preload)
        libraries += std::string(":") + preload;
    setenv("LD_PRELOAD", libraries.c_str(), 1);
    // A sanitizer build must accept a preloaded library ahead of its runtime.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options =
        std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    execv("/proc/self/exe", argv);
    std::perror("re-executing with libumockdev-preload");
    std::exit(1);
}

bool PreloadLoaded() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "libumockdev-preload");
}

}  // namespace

int main(int argc, char** argv) {
    if (!PreloadLoaded())
        RestartWithPreload(argv);
    // An emulated node is a pseudo-terminal, which a session leader without a terminal
    // would take as its controlling terminal on open; unplugging hangs it up, and the
    // hang-up signal must not end the tests.
    std::signal(SIGHUP, SIG_IGN);
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
