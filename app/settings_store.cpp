// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>
#include <memory>

#include "app/models/sorted_view_model.h"
#include "app/view_sorting.h"

namespace quorrel {

namespace {

std::unique_ptr<QSettings> Store() {
    return std::make_unique<QSettings>(QStringLiteral("Quorrel"), QStringLiteral("quorrel"));
}

void SaveView(QSettings& settings, const QString& group, const QTableView* view,
              const SortedView* sorting) {
    settings.beginGroup(group);
    QList<QVariant> widths;
    for (int column = 0; column < view->horizontalHeader()->count(); ++column)
        widths << view->columnWidth(column);
    settings.setValue(QStringLiteral("columnWidths"), widths);
    settings.setValue(QStringLiteral("sortColumn"), sorting->model().sortColumn());
    settings.setValue(QStringLiteral("sortDescending"),
                      sorting->model().sortOrder() == Qt::DescendingOrder);
    settings.endGroup();
}

// A value that does not fit the view (another version's columns) is left out.
void RestoreView(QSettings& settings, const QString& group, QTableView* view, SortedView* sorting) {
    settings.beginGroup(group);
    const QList<QVariant> widths = settings.value(QStringLiteral("columnWidths")).toList();
    const QHeaderView* header = view->horizontalHeader();
    // The last column fills the view, whatever width it had when the window closed.
    const int sized = header->stretchLastSection() ? header->count() - 1 : header->count();
    for (int column = 0; column < widths.size() && column < sized; ++column) {
        bool ok = false;
        const int width = widths[column].toInt(&ok);
        if (ok && width > 0)
            view->setColumnWidth(column, width);
    }
    bool ok = false;
    const int sortColumn = settings.value(QStringLiteral("sortColumn"), -1).toInt(&ok);
    if (ok && sortColumn >= 0 && sortColumn < view->horizontalHeader()->count()) {
        const bool descending = settings.value(QStringLiteral("sortDescending")).toBool();
        sorting->SetSortOrder(sortColumn, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    settings.endGroup();
}

}  // namespace

void SettingsStore::RestoreWindow(RememberedWindow& window) {
    const auto store = Store();
    QSettings& settings = *store;
    const QByteArray geometry = settings.value(QStringLiteral("window/geometry")).toByteArray();
    if (!geometry.isEmpty())
        window.rememberedFrame().restoreGeometry(geometry);
    const RememberedWindow::View stats = window.rememberedStatsView();
    const RememberedWindow::View records = window.rememberedRecordView();
    RestoreView(settings, QStringLiteral("statistics"), stats.table, stats.sorting);
    RestoreView(settings, QStringLiteral("records"), records.table, records.sorting);
    // Widths saved by a version that did not fit them to the texts are widened again.
    window.FitColumnsToTexts();
    bool ok = false;
    const int page = settings.value(QStringLiteral("window/page")).toInt(&ok);
    QTabWidget& pages = window.rememberedPages();
    if (ok && page >= 0 && page < pages.count())
        pages.setCurrentIndex(page);
}

void SettingsStore::SaveWindow(RememberedWindow& window) {
    const auto store = Store();
    QSettings& settings = *store;
    settings.setValue(QStringLiteral("window/geometry"), window.rememberedFrame().saveGeometry());
    settings.setValue(QStringLiteral("window/page"), window.rememberedPages().currentIndex());
    const RememberedWindow::View stats = window.rememberedStatsView();
    const RememberedWindow::View records = window.rememberedRecordView();
    SaveView(settings, QStringLiteral("statistics"), stats.table, stats.sorting);
    SaveView(settings, QStringLiteral("records"), records.table, records.sorting);
}

QString SettingsStore::LanguageOverride() {
    const QString language = Store()->value(QStringLiteral("language")).toString();
    return language == QLatin1String("zh") || language == QLatin1String("en") ? language
                                                                              : QString();
}

void SettingsStore::SetLanguageOverride(const QString& language) {
    const auto store = Store();
    QSettings& settings = *store;
    if (language.isEmpty())
        settings.remove(QStringLiteral("language"));
    else
        settings.setValue(QStringLiteral("language"), language);
}

QString SettingsStore::LastFolder() {
    // A folder remembered by an earlier version may be any folder, so it is checked again.
    const QString folder = Store()->value(QStringLiteral("lastFolder")).toString();
    return IsOrdinaryFolder(folder) ? folder : QDir::homePath();
}

void SettingsStore::RememberFolderOf(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    if (IsOrdinaryFolder(folder))
        Store()->setValue(QStringLiteral("lastFolder"), folder);
}

bool SettingsStore::IsOrdinaryFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return false;
    // The link's target decides: /dev/fd, for one, leads into /proc.
    const QString path = info.canonicalFilePath();
    for (const char* kernel : {"/proc", "/sys", "/dev"}) {
        const QString root = QString::fromLatin1(kernel);
        if (path == root || path.startsWith(root + QLatin1Char('/')))
            return false;
    }
    return true;
}

}  // namespace quorrel
