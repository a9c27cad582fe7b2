// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/column_fit.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <initializer_list>

#include "sightings/record_log.h"
#include "sightings/sighting_record.h"
#include "sightings/view_texts.h"

namespace quorrel {

namespace {

// The delegate's margins on both sides of a cell's text, and the grid line.
constexpr int kCellPadding = 8;

// The RSSI values scanners report in practice.
constexpr int kWeakestRssi = -100;
constexpr int kStrongestRssi = -20;

// Row numbers the views reach in a long session: thousands of advertisers, a million
// records.
constexpr size_t kStatsRowNumber = 9999;
constexpr size_t kRecordRowNumber = 999999;

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), int(text.size()));
}

// Late in the day and the month, in every month and in both halves of the day, so that
// month names and AM/PM markers of every length are tried.
std::vector<int64_t> SampleTimesMs() {
    constexpr int64_t k2026_01_28 = 1769558400;  // midnight, UTC
    constexpr int64_t kDay = 24 * 3600;
    std::vector<int64_t> times;
    for (int month = 0; month < 12; ++month) {
        for (int64_t hour : {11, 23})
            times.push_back((k2026_01_28 + month * 31 * kDay + hour * 3600 + 58 * 60 + 58) * 1000 +
                            888);
    }
    return times;
}

}  // namespace

std::vector<QStringList> StatsColumnSamples(const RegionalSettings& regional) {
    SightingRecord record;
    std::copy_n("DD:DD:DD:DD:DD:DD", 18, record.mac);
    record.lastRssi = record.minRssi = record.maxRssi = kWeakestRssi;
    record.count = 9999999;
    std::vector<QStringList> samples(kStatsColumns.size());
    for (size_t column : {0, 1, 2, 4})
        samples[column] << Text(StatsCellText(record, kStatsRowNumber, column, regional));
    for (int rssi = kWeakestRssi; rssi <= kStrongestRssi; ++rssi) {
        record.lastRssi = rssi;
        samples[3] << Text(StatsCellText(record, 1, 3, regional));
    }
    for (int64_t ms : SampleTimesMs()) {
        record.firstSeen = record.lastSeen = ms / 1000;
        samples[5] << Text(StatsCellText(record, 1, 5, regional));
        samples[6] << Text(StatsCellText(record, 1, 6, regional));
    }
    return samples;
}

std::vector<QStringList> RecordColumnSamples(const RegionalSettings& regional) {
    RecordRow row;
    std::fill(std::begin(row.address), std::end(row.address), uint8_t(0xDD));
    row.rssi = kWeakestRssi;
    std::vector<QStringList> samples(kRecordColumns.size());
    for (size_t column : {0, 2, 3})
        samples[column] << Text(RecordCellText(row, kRecordRowNumber, column, regional));
    for (int rssi = kWeakestRssi; rssi <= kStrongestRssi; ++rssi) {
        row.rssi = rssi;
        samples[4] << Text(RecordCellText(row, 1, 4, regional));
    }
    for (int64_t ms : SampleTimesMs()) {
        row.timeMs = ms;
        samples[1] << Text(RecordCellText(row, 1, 1, regional));
    }
    return samples;
}

int CellWidthFor(const QTableView* view, const QString& text) {
    return view->fontMetrics().horizontalAdvance(text) + kCellPadding;
}

// The header's margins on both sides, and its frame. A sort arrow takes room of its own
// only in the one column sorted by; the width does not change with the sorting.
int HeaderWidthFor(const QTableView* view, const QString& text) {
    const QHeaderView* header = view->horizontalHeader();
    return header->fontMetrics().horizontalAdvance(text) +
           2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
}

void FitColumns(QTableView* view, const std::vector<int>& designed,
                const std::vector<QStringList>& samples) {
    const int columns = std::min(view->model()->columnCount(), int(designed.size()));
    for (int column = 0; column < columns; ++column) {
        const QString caption = view->model()->headerData(column, Qt::Horizontal).toString();
        int width = std::max(
            {designed[size_t(column)], view->columnWidth(column), HeaderWidthFor(view, caption)});
        if (size_t(column) < samples.size()) {
            for (const QString& text : samples[size_t(column)])
                width = std::max(width, CellWidthFor(view, text));
        }
        if (width != view->columnWidth(column))
            view->setColumnWidth(column, width);
    }
}

}  // namespace quorrel
