// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/export_action.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <vector>

#include "app/qt_text.h"
#include "app/settings_store.h"
#include "app/shown_rows_export_view.h"
#include "app/table_export_view.h"
#include "export/list_view_to_excel.h"
#include "export/record_export_view.h"
#include "export/stats_export_view.h"
#include "sightings/sightings_session.h"

namespace quorrel {

namespace {

// The export's message box: no owner window, the error icon, one OK button.
class MessageBoxExportUi : public ExportUi {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        // A message the export knows by heart is an interface text; others name files and
        // reasons and are shown as they are.
        QMessageBox box(QMessageBox::Critical, FromBytes(caption),
                        QCoreApplication::translate("ExportMessages", text.c_str()),
                        QMessageBox::Ok);
        box.exec();
    }
};

std::vector<int> ColumnWidths(const QTableView* view) {
    std::vector<int> widths;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        widths.push_back(view->columnWidth(c));
    return widths;
}

ExportFont ViewFont(const QTableView* view) {
    return {QFontInfo(view->font()).pointSize(), ToBytes(view->font().family())};
}

// The word the file of an export is named after: the designed views', else the name the page
// offers its table under; empty when the page shown has nothing to export.
QString ExportedViewName(ExportPage page, const QWidget* shown) {
    switch (page) {
        case ExportPage::Statistics:
            return QStringLiteral("statistics");
        case ExportPage::Records:
            return QStringLiteral("records");
        case ExportPage::None:
            break;
    }
    const std::optional<OfferedTable> offered = TableOfferedBy(shown);
    return offered ? offered->name : QString();
}

// The name the save dialog proposes for an export of `view` made at `now`.
QString ProposedExportName(const QString& view, const QDateTime& now) {
    if (view.isEmpty())
        return {};  // nothing will be written
    return QStringLiteral("quorrel-%1-%2.%3")
        .arg(view, now.toString(QStringLiteral("yyyyMMdd-HHmmss")),
             QLatin1String(DefaultExportExtension()));
}

}  // namespace

QString ExportAction::ChooseFile() {
    QFileDialog dialog(sources_.window);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The file written is an .xlsx workbook, so that is the extension a bare name gets.
    dialog.setDefaultSuffix(QString::fromLatin1(DefaultExportExtension()));
    // The translations know the window's texts under the window's name.
    dialog.setNameFilter(QCoreApplication::translate("MainWindow", "Excel 工作簿 (*.xlsx)"));
    dialog.setDirectory(SettingsStore::LastFolder());
    dialog.selectFile(
        ProposedExportName(ExportedViewName(ExportPageOf(sources_.pages->currentIndex()),
                                            sources_.pages->currentWidget()),
                           QDateTime::currentDateTime()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void ExportAction::Run() {
    const QString file = ChooseFile();
    if (file.isEmpty())
        return;
    // Rows that arrived while the dialog was open join the view first; the export then runs
    // to its end without handing control to the event loop, so it reads one set of rows.
    sources_.catchUp();
    const std::string fileName = ToBytes(file);
    SightingsSession& session = *sources_.session;
    MessageBoxExportUi ui;
    switch (ExportPageOf(sources_.pages->currentIndex())) {
        case ExportPage::Statistics: {
            StatsExportView view(session, session.regional(), ViewFont(sources_.statsTable),
                                 ColumnWidths(sources_.statsTable));
            ShownRowsExportView shown(view, *sources_.statsShown);
            ListView2Excel(shown, fileName, ui);
            break;
        }
        case ExportPage::Records: {
            RecordExportView view(session.records(), session.regional(),
                                  ViewFont(sources_.recordTable),
                                  ColumnWidths(sources_.recordTable));
            ShownRowsExportView shown(view, *sources_.recordShown);
            ListView2Excel(shown, fileName, ui);
            break;
        }
        case ExportPage::None: {
            // The pages after the designed ones that show a table export it as it is shown;
            // the receive filter page offers none.
            if (const std::optional<OfferedTable> offered =
                    TableOfferedBy(sources_.pages->currentWidget())) {
                TableExportView view(*offered->view);
                ListView2Excel(view, fileName, ui);
                break;
            }
            QMessageBox::information(sources_.window, QCoreApplication::applicationName(),
                                     QCoreApplication::translate("MainWindow", kChooseViewMessage));
            return;
        }
    }
    // A failed export throws past this line or writes nothing; only a folder that took a
    // workbook is offered again next time.
    if (QFileInfo(file).isFile())
        SettingsStore::RememberFolderOf(file);
}

}  // namespace quorrel
