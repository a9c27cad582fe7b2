// SPDX-License-Identifier: GPL-3.0-or-later
// The one entry point for every input report of every scanner.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decode/report_sink.h"

namespace quorrel {

// `data` holds the report's bytes after the report ID, `size` counts them. A report that
// begins with '#' is a scan report; any other is a reply to a command. Reports longer than
// 64 bytes are cut to their first 64 bytes.
void HandleReport(ReportSink& sink, const uint8_t* data, size_t size);

}  // namespace quorrel
