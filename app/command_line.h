// SPDX-License-Identifier: GPL-3.0-or-later
// The window's command line, read before any window exists, so that --help and --version
// work on a machine without a display.
#pragma once

#include <QString>
#include <QStringList>

#include "device/controller_factory.h"

namespace quorrel {

struct WindowCommandLine {
    DeviceOptions devices;
    QString language;  // "zh", "en", "system", or empty to follow the settings
    // The history database: --no-store turns it off, --store PATH names its file; without
    // either the settings decide.
    bool noStore = false;
    QString storePath;
    // The arguments not read here (the scanners' adapters, publishing, captures), in their
    // order, for the program to read.
    QStringList otherArguments;
    // When set, the program prints `output` and ends with `exitCode` without a window.
    bool exitNow = false;
    int exitCode = 0;
    QString output;
    bool outputIsError = false;
};

// `arguments` includes the program name first, as QCoreApplication::arguments() does.
// `moreOptionsHelp` describes the options read elsewhere, for --help.
WindowCommandLine ParseWindowCommandLine(const QStringList& arguments,
                                         const QString& moreOptionsHelp = {});

// The arguments of main() as Qt strings, before a QCoreApplication exists.
QStringList ArgumentsOf(int argc, char** argv);

}  // namespace quorrel
