// SPDX-License-Identifier: GPL-3.0-or-later
// Publishing from the window (quorrel --mqtt URL): the tap on the window's pipeline, a label
// at the right of the status bar with connected / queued / dropped, and the publisher's
// problems in the log. Without --mqtt none of it exists and the window is as designed.
#pragma once

#include <QObject>

#include "publish/publish_options.h"

class QLabel;
namespace quorrel {

class PublishTap;
class WindowFeatures;

class WindowPublishing : public QObject {
public:
    // Lives as long as the window, as its child, and shows `tap`, which the window's pipeline
    // keeps.
    WindowPublishing(WindowFeatures& window, PublishTap& tap);
    // Adds the publishing tap to the window's pipeline first.
    WindowPublishing(WindowFeatures& window, const PublishOptions& options);

private:
    void ShowStatus();

    PublishTap& tap_;
    QLabel* label_;
};

}  // namespace quorrel
