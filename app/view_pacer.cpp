#include "app/view_pacer.h"

namespace quorrel {

void ViewPacerTap::OnReport(const FeedReport&, const DecodedReport&) {
    ++seen_;
    if (refresh_ && !refresh_->isActive())
        refresh_->start();
}

}  // namespace quorrel
