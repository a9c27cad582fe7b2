// SPDX-License-Identifier: GPL-3.0-or-later
// libxlsxwriter assembles each part of a workbook in a temporary file and does not check
// those writes, so a full temporary disk yields a truncated part inside a package that it
// reports as written. This check reads a written package back and finds such parts.
#pragma once

#include <string>

namespace quorrel {

// Returns an empty text when every XML part of the zip package at `path` is intact (its
// stored size and checksum hold and its root element is closed); otherwise what is wrong.
std::string CheckXmlPackage(const std::string& path);

}  // namespace quorrel
