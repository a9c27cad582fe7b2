// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/companion_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#ifndef _WIN32
#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

extern char** environ;
#endif

namespace quorrel {

QString AppDir() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
}

QString CompanionProgramPath() {
#ifdef _WIN32
    // Windows ignores trailing blanks in a file name; the start has always used them.
    return AppDir() + QStringLiteral("KLAXOR.exe   ");
#else
    return AppDir() + QStringLiteral("KLAXOR.exe");
#endif
}

#ifdef _WIN32

void RunHidden(const QString& file, const QString& parameters, int timeoutMs) {
    // Owned by the application so that it outlives the wait; it deletes itself when the
    // program ends.
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process](QProcess::ProcessError e) {
                         if (e == QProcess::FailedToStart)
                             process->deleteLater();
                     });
    process->start(file.trimmed(), {parameters});
    process->waitForFinished(timeoutMs);
}

#else

namespace {

// Waits for `pid` up to `timeoutMs`; true when it ended (and was reaped).
bool WaitForChild(pid_t pid, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        pid_t done = waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

}  // namespace

void RunHidden(const QString& file, const QString& parameters, int timeoutMs) {
    const QByteArray path = QFile::encodeName(file);
    const QByteArray argument = parameters.toLocal8Bit();
    char* argv[] = {const_cast<char*>(path.constData()), const_cast<char*>(argument.constData()),
                    nullptr};
    pid_t pid = 0;
    // posix_spawn runs the file itself: no shell sees the name or the argument.
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, environ) != 0)
        return;
    if (WaitForChild(pid, timeoutMs))
        return;
    // It goes on running on its own; a detached waiter reaps it when it ends, so it never
    // lingers as a zombie.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

#endif

}  // namespace quorrel
