// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window offers the features that sit beside its designed controls (the
// captures, publishing): its pipeline, its log, room at the right end of its status bar, and
// itself as the owner of their dialogs and objects.
#pragma once

class QString;
class QWidget;

namespace quorrel {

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

protected:
    ~WindowFeatures() = default;
};

}  // namespace quorrel
