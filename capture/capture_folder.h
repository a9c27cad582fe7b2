// SPDX-License-Identifier: GPL-3.0-or-later
// The folder where the window keeps one capture per session: naming a new session's file
// and deleting the oldest captures once together they pass a size limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorrel {

// 2 GiB: weeks of a busy scanner at about 80 bytes a report, little on today's disks.
inline constexpr uint64_t kDefaultCaptureFolderLimit = uint64_t{2} << 30;

// "$XDG_DATA_HOME/quorrel/captures", or "$HOME/.local/share/quorrel/captures" when
// XDG_DATA_HOME is unset or not absolute, as the XDG base directory rules say.
std::string DefaultCaptureFolder();

// A path for a capture begun at `unixSeconds` (local time in the name), one that does not
// exist yet: "session-20260417-083015.pcapng", with "-2", "-3" ... added when needed.
std::string NewSessionCapturePath(const std::string& folder, int64_t unixSeconds);

// Deletes the oldest session captures of `folder` (by name, which sorts by time) until all
// of them together are at most `limit` bytes; `keep` (the session's own file) is never
// deleted. Returns the paths deleted.
std::vector<std::string> PruneCaptureFolder(const std::string& folder, uint64_t limit,
                                            const std::string& keep);

}  // namespace quorrel
