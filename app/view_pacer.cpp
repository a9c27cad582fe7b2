// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view_pacer.h"

namespace quorrel {

void ViewPacerTap::OnReport(const FeedReport&, const DecodedReport&) {
    ++seen_;
    if (refresh_ && !refresh_->isActive())
        refresh_->start();
}

}  // namespace quorrel
