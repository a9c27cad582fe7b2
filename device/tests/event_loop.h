// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the event loop of the test's main thread until a condition holds or time runs out.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace quorrel::testing {

inline bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

inline void RunFor(int ms) {
    RunUntil([] { return false; }, ms);
}

}  // namespace quorrel::testing
