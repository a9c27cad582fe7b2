// SPDX-License-Identifier: GPL-3.0-or-later
// What the window remembers between runs, in the user's config folder
// (~/.config/Quorrel/quorrel.conf, shared with the history's choice): its geometry, the views'
// column widths and sort orders, the page shown, the interface language chosen with --lang, and the
// folder of the last export or capture. The receive filter is not remembered: it starts as
// designed.
#pragma once

#include <QString>

class QTabWidget;
class QTableView;
class QWidget;

namespace quorrel {

class SortedView;

// The parts of the main window whose state the settings keep.
class RememberedWindow {
public:
    struct View {
        QTableView* table;
        SortedView* sorting;
    };

    virtual QWidget& rememberedFrame() = 0;  // its geometry
    virtual QTabWidget& rememberedPages() = 0;
    virtual View rememberedStatsView() = 0;
    virtual View rememberedRecordView() = 0;
    // Widens the columns that cannot show their texts whole.
    virtual void FitColumnsToTexts() = 0;

protected:
    ~RememberedWindow() = default;
};

class SettingsStore {
public:
    // Applied before the window is shown.
    static void RestoreWindow(RememberedWindow& window);
    static void SaveWindow(RememberedWindow& window);

    // Empty, "zh" or "en".
    static QString LanguageOverride();
    static void SetLanguageOverride(const QString& language);

    // The folder a file dialog opens in: the last one remembered while it is still an
    // ordinary folder, else the user's home folder.
    static QString LastFolder();
    // Remembers the folder that holds `file` (a file just written) when it is an ordinary
    // folder; any other folder is not remembered.
    static void RememberFolderOf(const QString& file);
    // A folder that exists, can be written and is not one of the kernel's (/proc, /sys,
    // /dev), whose files a file dialog may block on when it looks into them.
    static bool IsOrdinaryFolder(const QString& folder);
};

}  // namespace quorrel
