// SPDX-License-Identifier: GPL-3.0-or-later
// The lines both programs print after their version, as GNU programs do, so that whoever
// runs one learns its licence and where to read it without opening the package.
#pragma once

namespace quorrel {

inline constexpr const char* kLicenceNotice =
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace quorrel
