// SPDX-License-Identifier: GPL-3.0-or-later
// The executable's directory and starting the companion alarm program with a bounded wait.
#pragma once

#include <QString>

namespace quorrel {

// The directory of the running executable, ending with the path separator.
QString AppDir();

// The companion alarm program's file beside the executable.
QString CompanionProgramPath();

// Starts `file` with the single argument `parameters`, without a window and without a shell,
// and waits until it ends or `timeoutMs` has passed. A program that outlives the wait goes on
// running; it is reaped when it ends, so no zombie is left. A failed start is silent.
void RunHidden(const QString& file, const QString& parameters, int timeoutMs);

}  // namespace quorrel
