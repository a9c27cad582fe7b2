// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/scan_publishing.h"

#include <QTimer>

#include "publish/publish_tap.h"

namespace quorrel {

namespace {

// A gateway running for days says how it is doing now and then, not on every message.
constexpr int kSummaryMs = 60'000;
constexpr int kFlushMs = 5000;

}  // namespace

ScanPublishing::ScanPublishing(PublishTap* tap, FILE* out) : tap_(tap), out_(out) {
    if (!tap_)
        return;
    Publisher& publisher = tap_->publisher();
    connect(&publisher, &Publisher::LogMessage, this, [this](const QString& text) {
        std::fprintf(out_, "quorrel-cli scan: %s\n", qPrintable(text));
        std::fflush(out_);
    });
    connect(&publisher, &Publisher::StatusChanged, this, &ScanPublishing::OnStatusChanged);
    summary_ = new QTimer(this);
    connect(summary_, &QTimer::timeout, this, [this] { PrintStatus(tap_->publisher().Status()); });
    summary_->start(kSummaryMs);
}

void ScanPublishing::OnStatusChanged() {
    PublishStatus status = tap_->publisher().Status();
    if (status.state != printedState_)
        PrintStatus(status);
}

void ScanPublishing::PrintStatus(const PublishStatus& status) {
    printedState_ = status.state;
    std::fprintf(out_, "quorrel-cli scan: %s, %llu sent\n", StatusText(status).c_str(),
                 static_cast<unsigned long long>(status.sent));
    std::fflush(out_);
}

void ScanPublishing::Finish() {
    if (!tap_)
        return;
    summary_->stop();
    tap_->publisher().Stop(kFlushMs);
    PrintStatus(tap_->publisher().Status());
}

}  // namespace quorrel
