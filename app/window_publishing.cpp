// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_publishing.h"

#include <QLabel>
#include <QStatusBar>

#include "app/window_features.h"
#include "pipeline/publish_wiring.h"
#include "publish/interface_text.h"
#include "publish/publish_tap.h"

namespace quorrel {

namespace {

QString LinkStateWords(LinkState state) {
    switch (state) {
        case LinkState::kConnecting:
            return InterfaceText("Publishing", "连接中", "connecting");
        case LinkState::kConnected:
            return InterfaceText("Publishing", "已连接", "connected");
        case LinkState::kRetrying:
            return InterfaceText("Publishing", "已断开", "disconnected");
        case LinkState::kStopped:
            return InterfaceText("Publishing", "已停止", "stopped");
    }
    return {};
}

// StatusText's line in the window's language.
QString StatusWords(const PublishStatus& status) {
    return InterfaceText("Publishing", "MQTT %1 %2，%3 条排队，%4 条丢弃",
                         "MQTT %1 %2, %3 queued, %4 dropped")
        .arg(QString::fromStdString(status.broker), LinkStateWords(status.state),
             QString::number(status.queued),
             QString::number(status.dropped + status.reportsDropped));
}

}  // namespace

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
    label_->setText(StatusWords(status));
    label_->setToolTip(QString::fromStdString(status.problem));
}

}  // namespace quorrel
