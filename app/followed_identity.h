// SPDX-License-Identifier: GPL-3.0-or-later
// What a detail window shows of the known device it follows: the device's name in a row of
// its own below the address, and both in the window's title. A phone's private address
// changes every quarter of an hour or so; the window's address is always the latest report's.
// A window of an advertiser of no known device keeps its designed title and rows.
#pragma once

#include <QString>

class QFormLayout;
class QLabel;
class QWidget;

namespace quorrel {

struct AdvertiserHistory;

class FollowedIdentity {
public:
    // `form` holds the window's rows, `address` the label in its first row.
    FollowedIdentity(QWidget* window, QFormLayout* form, QLabel* address);

    // Shows the history's identity and current address when either changed.
    void Show(const AdvertiserHistory& history);

private:
    QWidget* window_;
    QFormLayout* form_;
    QLabel* address_;
    QLabel* identity_ = nullptr;  // made when the window first follows a device
    QString identityShown_;
    QString addressShown_;
};

}  // namespace quorrel
