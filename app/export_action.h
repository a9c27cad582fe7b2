// SPDX-License-Identifier: GPL-3.0-or-later
// The export button's action: the save dialog (opening in the folder of the last export and
// proposing a name after the view and the time), the workbook of the view on the page shown,
// with its rows as the user sees them, and the folder remembered for the next export. A page
// after the designed ones that offers its table (app/table_export_view.h) exports that table.
#pragma once

#include <QString>
#include <functional>

class QTabWidget;
class QTableView;
class QWidget;

namespace quorrel {

class SightingsSession;
class SortedViewModel;

// What an export reads; everything must outlive the action.
struct ExportSources {
    QWidget* window = nullptr;  // owns the dialogs
    QTabWidget* pages = nullptr;
    SightingsSession* session = nullptr;
    QTableView* statsTable = nullptr;
    const SortedViewModel* statsShown = nullptr;
    QTableView* recordTable = nullptr;
    const SortedViewModel* recordShown = nullptr;
    // Brings the views up to date: rows waiting for the next frame join them and a search
    // text still being typed applies.
    std::function<void()> catchUp;
};

class ExportAction {
public:
    explicit ExportAction(ExportSources sources) : sources_(std::move(sources)) {}

    // Asks for a file and writes the view on the page shown to it; a cancelled dialog writes
    // nothing, and a failure is shown in a message box.
    void Run();

private:
    // The save dialog; an empty name when the user cancels.
    QString ChooseFile();

    ExportSources sources_;
};

}  // namespace quorrel
