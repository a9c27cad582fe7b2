// SPDX-License-Identifier: GPL-3.0-or-later
#include "feed/source_info.h"

namespace quorrel {

const char* SourceKindName(SourceKind kind) {
    switch (kind) {
        case SourceKind::kScanner:
            return "scanner";
        case SourceKind::kReplay:
            return "replay";
        case SourceKind::kAdapter:
            return "adapter";
        case SourceKind::kInput:
            return "input";
        case SourceKind::kGateway:
            return "gateway";
    }
    return "input";
}

}  // namespace quorrel
