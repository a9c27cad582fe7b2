// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window offers the features that sit beside its designed controls (the
// captures, publishing, the fleet's console): its pipeline, its log, room at the right end of
// its status bar and after its pages, its device list and the detail windows, and itself as
// the owner of their dialogs and objects.
#pragma once

class QString;
class QTabWidget;
class QWidget;

namespace quorrel {

class AdvertiserDetailOpener;
class DeviceCommands;
class DeviceListBox;
class Pipeline;

class WindowFeatures {
public:
    // Owns the dialogs and the objects of the features; they go when it goes.
    virtual QWidget& featureOwner() = 0;
    virtual Pipeline& pipeline() = 0;
    virtual void LogText(const QString& text) = 0;
    // A permanent widget keeps to the status bar's right; the log's messages stay on the
    // left. The status bar takes the widget over.
    virtual void AddStatusWidget(QWidget* widget) = 0;
    // The pages: a feature's page goes after all of them, so that no designed tab moves.
    virtual QTabWidget& pages() = 0;
    // The device list the scanners and the adapters fill, and the commands its entries take.
    virtual DeviceListBox& deviceList() = 0;
    virtual DeviceCommands& deviceCommands() = 0;
    // Opens the advertisers' windows from the views, a feature's views too.
    virtual AdvertiserDetailOpener& detailOpener() = 0;

protected:
    ~WindowFeatures() = default;
};

}  // namespace quorrel
