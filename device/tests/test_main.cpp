// SPDX-License-Identifier: GPL-3.0-or-later
// The device tests need an event loop on the main thread, as the window has.
#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
