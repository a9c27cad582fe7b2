// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_publishing.h"

#include <QLabel>
#include <QStatusBar>

#include "app/main_form.h"
#include "pipeline/publish_wiring.h"
#include "publish/publish_tap.h"

namespace quorrel {

WindowPublishing::WindowPublishing(TForm1& form, const PublishOptions& options)
    : WindowPublishing(form, AddPublishTap(form.pipeline(), options)) {}

WindowPublishing::WindowPublishing(TForm1& form, PublishTap& tap) : QObject(&form), tap_(tap) {
    label_ = new QLabel(form.StatusBar1);
    label_->setObjectName("publishStatus");
    // A permanent widget keeps to the right; the designed messages stay on the left.
    form.StatusBar1->addPermanentWidget(label_);
    Publisher& publisher = tap_.publisher();
    connect(&publisher, &Publisher::StatusChanged, this, &WindowPublishing::ShowStatus);
    connect(&publisher, &Publisher::LogMessage, &form,
            [&form](const QString& text) { form.LogText(text); });
    ShowStatus();
}

void WindowPublishing::ShowStatus() {
    PublishStatus status = tap_.publisher().Status();
    label_->setText(QString::fromStdString(StatusText(status)));
    label_->setToolTip(QString::fromStdString(status.problem));
}

}  // namespace quorrel
