// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli scan --mqtt: the publishing tap of a headless gateway, with its log lines and
// status on the error stream, so the views on the output stay as they are.
#pragma once

#include <QObject>
#include <cstdio>

#include "publish/publish_status.h"

class QTimer;

namespace quorrel {

class PublishTap;

class ScanPublishing : public QObject {
public:
    // Follows the publishing tap the pipeline's assembly added; does nothing without one.
    ScanPublishing(PublishTap* tap, FILE* status);
    // Sends what is queued (a few seconds at most) and prints the final status.
    void Finish();

private:
    void OnStatusChanged();
    void PrintStatus(const PublishStatus& status);

    PublishTap* tap_ = nullptr;
    FILE* out_;
    LinkState printedState_ = LinkState::kStopped;
    QTimer* summary_ = nullptr;
};

}  // namespace quorrel
