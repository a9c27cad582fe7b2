// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/table_export_view.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

#include "app/qt_text.h"

namespace quorrel {

namespace {

// The page keeps its offer in two properties, so that the export finds it on whichever page
// is shown without knowing the features that added the pages.
constexpr char kOfferedViewProperty[] = "quorrelExportTable";
constexpr char kOfferedNameProperty[] = "quorrelExportName";

}  // namespace

TableExportView::TableExportView(const QTableView& view) : view_(view) {
    const QHeaderView& header = *view.horizontalHeader();
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical))
            columns_.push_back(logical);
    }
}

int TableExportView::FontSize() const {
    return QFontInfo(view_.font()).pointSize();
}

std::string TableExportView::FontName() const {
    return ToBytes(view_.font().family());
}

std::string TableExportView::ColumnCaption(size_t column) const {
    return ToBytes(
        view_.model()->headerData(columns_[column], Qt::Horizontal, Qt::DisplayRole).toString());
}

int TableExportView::ColumnWidth(size_t column) const {
    return view_.columnWidth(columns_[column]);
}

size_t TableExportView::RowCount() const {
    return static_cast<size_t>(view_.model()->rowCount());
}

std::string TableExportView::Cell(size_t row, size_t column) const {
    if (column >= columns_.size())
        return {};
    const QAbstractItemModel& model = *view_.model();
    return ToBytes(model.index(static_cast<int>(row), columns_[column]).data().toString());
}

void OfferTableForExport(QWidget* page, QTableView* view, const char* name) {
    page->setProperty(kOfferedViewProperty, QVariant::fromValue(QPointer<QObject>(view)));
    page->setProperty(kOfferedNameProperty, QString::fromLatin1(name));
}

std::optional<OfferedTable> TableOfferedBy(const QWidget* page) {
    if (!page)
        return std::nullopt;
    const auto view = qobject_cast<const QTableView*>(
        page->property(kOfferedViewProperty).value<QPointer<QObject>>().data());
    if (!view || !view->model())
        return std::nullopt;
    return OfferedTable{view, page->property(kOfferedNameProperty).toString()};
}

}  // namespace quorrel
