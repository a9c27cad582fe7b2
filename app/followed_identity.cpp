// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/followed_identity.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QWidget>

#include "app/advertiser_tracker.h"

namespace quorrel {

// Keeps the last identity and address shown, so that repeated calls of Show touch the widgets only
// when one of them differs. The address starts as the label's text and the identity as empty.
FollowedIdentity::FollowedIdentity(QWidget* window, QFormLayout* form, QLabel* address)
    : window_(window), form_(form), address_(address), addressShown_(address->text()) {}

void FollowedIdentity::Show(const AdvertiserHistory& history) {
    const QString identity = QString::fromStdString(history.identity);
    const QString address = QString::fromStdString(history.address);
    if (identity == identityShown_ && address == addressShown_)
        return;
    identityShown_ = identity;
    addressShown_ = address;
    // Without an identity the label, the rows and the title stay as they are, even if an earlier
    // call had set them.
    if (identity.isEmpty())
        return;
    // The row is made once, at index 1 just below the address in row 0; later calls only replace
    // its text.
    if (!identity_) {
        identity_ = new QLabel(window_);
        identity_->setObjectName(QStringLiteral("followedIdentity"));
        identity_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        identity_->setToolTip(QCoreApplication::translate(
            "quorrel::FollowedIdentity", "已知设备：它的任一地址的报告都显示在此窗口中"));
        form_->insertRow(1, QCoreApplication::translate("quorrel::FollowedIdentity", "设备："),
                         identity_);
    }
    identity_->setText(identity);
    address_->setText(address);
    // Not heard yet (opened from the Devices tab): the name alone.
    window_->setWindowTitle(address.isEmpty() ? identity
                                              : identity + QStringLiteral(" — ") + address);
}

}  // namespace quorrel
