// SPDX-License-Identifier: GPL-3.0-or-later
// The window's command line, read before any window exists, so that --help and --version
// work on a machine without a display.
#pragma once

#include <QString>
#include <QStringList>

#include "pipeline/pipeline_assembly.h"

namespace quorrel {

struct WindowCommandLine {
    // The scanners, publishing and the capture to replay at start-up; the program adds what
    // the settings say.
    PipelineOptions pipeline;
    // --no-adapter: list none of the computer's Bluetooth adapters, whatever the settings say.
    bool noAdapter = false;
    // --no-capture: record no capture of this session, whatever the settings say.
    bool noCapture = false;
    // --forget-after was given: its time wins over the setting's.
    bool forgetAfterGiven = false;
    QString language;  // "zh", "en", "system", or empty to follow the settings
    // The history database: --no-store turns it off, --store PATH names its file; without
    // either the settings decide.
    bool noStore = false;
    QString storePath;
    // The arguments not read by the parser of the window's own options (the scanners'
    // adapters, publishing, captures), in their order, as the second reading took them.
    QStringList otherArguments;
    // When set, the program prints `output` and ends with `exitCode` without a window.
    bool exitNow = false;
    int exitCode = 0;
    QString output;
    bool outputIsError = false;
};

// `arguments` includes the program name first, as QCoreApplication::arguments() does.
WindowCommandLine ParseWindowCommandLine(const QStringList& arguments);
// The same with `moreOptionsHelp` in place of the usual help of the other options.
WindowCommandLine ParseWindowCommandLine(const QStringList& arguments,
                                         const QString& moreOptionsHelp);

// The arguments of main() as Qt strings, before a QCoreApplication exists.
QStringList ArgumentsOf(int argc, char** argv);

}  // namespace quorrel
