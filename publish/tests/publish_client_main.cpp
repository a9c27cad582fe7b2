// SPDX-License-Identifier: GPL-3.0-or-later
// A gateway that publishes one report and then runs until it is killed: the will test kills
// it with SIGKILL, which no code of ours sees.
// Usage: quorrel-publish-test-client PORT GATEWAY
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "decode/wall_clock.h"
#include "publish/publisher.h"
#include "publish_test_support.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    using namespace quorrel;
    Publisher publisher(testing::LocalOptions(std::atoi(argv[1]), argv[2]));
    QObject::connect(&publisher, &Publisher::LogMessage,
                     [](const QString& text) { std::printf("%s\n", qPrintable(text)); });
    publisher.Start();
    publisher.Submit(testing::PlainReport("11:22:33:44:55:66", -50, NowUs()));
    return app.exec();
}
