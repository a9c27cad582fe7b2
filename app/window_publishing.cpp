// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_publishing.h"

#include <QLabel>
#include <QStatusBar>

#include "app/window_features.h"
#include "pipeline/publish_wiring.h"
#include "publish/publish_tap.h"

namespace quorrel {

WindowPublishing::WindowPublishing(WindowFeatures& window, const PublishOptions& options)
    : WindowPublishing(window, AddPublishTap(window.pipeline(), options)) {}

WindowPublishing::WindowPublishing(WindowFeatures& window, PublishTap& tap)
    : QObject(&window.featureOwner()), tap_(tap) {
    label_ = new QLabel;
    label_->setObjectName("publishStatus");
    window.AddStatusWidget(label_);
    Publisher& publisher = tap_.publisher();
    connect(&publisher, &Publisher::StatusChanged, this, &WindowPublishing::ShowStatus);
    connect(&publisher, &Publisher::LogMessage, &window.featureOwner(),
            [&window](const QString& text) { window.LogText(text); });
    ShowStatus();
}

void WindowPublishing::ShowStatus() {
    PublishStatus status = tap_.publisher().Status();
    label_->setText(QString::fromStdString(StatusText(status)));
    label_->setToolTip(QString::fromStdString(status.problem));
}

}  // namespace quorrel
