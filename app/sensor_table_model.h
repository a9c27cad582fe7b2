// SPDX-License-Identifier: GPL-3.0-or-later
// The Sensors view: one row per recognised sensor with its brand, model, latest values,
// battery and the time of its latest reading, as a Qt item model over SensorRows.
#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <string>
#include <vector>

#include "app/models/view_row_source.h"
#include "app/sensor_rows.h"

namespace quorrel {

class SensorTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kAddress, kBrand, kModel, kReadings, kBattery, kLastReading, kColumnCount };

    explicit SensorTableModel(std::shared_ptr<SensorRows> rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString CellText(int row, int column) const;
    const SensorRows& rows() const { return *rows_; }

    // Shows the rows added and changed since the last call: the window's view timer calls it
    // at most once per frame, however many reports came.
    void Sync();
    void Clear();
    // The rows of the advertisers forgotten go. A row's id is its place, which the rows
    // after it change, so the view starts again over the rows left; a forgotten advertiser
    // that was no sensor changes nothing.
    void Forget(const std::vector<std::string>& addresses);

private:
    std::shared_ptr<SensorRows> rows_;
    int shown_ = 0;  // the rows the view has been told of
};

// The Sensors view for sorting and searching: a row's id is its row, rows never move.
class SensorRowSource : public ViewRowSource {
public:
    explicit SensorRowSource(const SensorTableModel& model) : model_(model) {}
    uint64_t IdAt(int sourceRow) const override { return static_cast<uint64_t>(sourceRow); }
    int SourceRowOf(uint64_t id) const override;
    SortValue ValueOf(uint64_t id, int column) const override;
    // The address, brand or model.
    bool Matches(uint64_t id, const QString& text) const override;

private:
    const SensorTableModel& model_;
};

// A value as the views show it: "21.9 °C", "40 %", 是/否 for a boolean.
QString SensorValueDisplay(const SensorValue& value);

// The values of a reading as one line, each named, "温度 21.9 °C · 湿度 40.6 %"; the °F twins
// of the °C values are left out, as they say nothing more, and so is the battery, which the
// view shows in its own column.
QString SensorReadingsText(const std::vector<SensorValue>& values);

}  // namespace quorrel
