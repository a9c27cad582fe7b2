// SPDX-License-Identifier: GPL-3.0-or-later
// An advertiser's RSSI over time: every report as a point at the report's own time, a line
// through the mean of each time slice, and the band between each slice's lowest and highest
// RSSI.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <string>
#include <vector>

#include "app/advertiser_tracker.h"

class QCustomPlot;
class QCPGraph;
class QWidget;

namespace quorrel {

class RssiChart {
public:
    explicit RssiChart(QWidget* parent);

    QCustomPlot* widget() const { return plot_; }
    // Adds the points from `first` on (they follow the ones added before) and redraws.
    void Append(const std::vector<RssiPoint>& points, size_t first);
    // Empties the chart for points that start again; the sensor value charted stays chosen.
    void Clear();

    // Charts the value under `key` of the sensor points beside the RSSI, on the right-hand
    // axis labelled `label`, in place of the value charted before; an empty key charts none.
    void ShowValue(const std::string& key, const QString& label,
                   const std::vector<SensorPoint>& points);
    // Adds the sensor points from `first` on to the value charted, and redraws.
    void AppendValues(const std::vector<SensorPoint>& points, size_t first);

private:
    struct Slice {
        int lowest = 0;
        int highest = 0;
        double sum = 0;
        int count = 0;
    };

    // Replots now, or once the last replot's share of the time allows.
    void Redraw();
    void Take(const RssiPoint& point);
    // The chart counts seconds from `seconds` on.
    void StartAt(double seconds);
    // A point at `seconds` belongs to another stretch of time than the points drawn.
    bool StartsAgain(double seconds) const;
    // Takes every point off, and the slices.
    void Empty();
    void ShowSlices();

    QCustomPlot* plot_;
    QCPGraph* points_;
    QCPGraph* mean_;
    QCPGraph* highest_;
    QCPGraph* lowest_;
    QCPGraph* value_;       // the chosen sensor value, on the right-hand axis
    std::string valueKey_;  // its key; empty when none is charted
    double origin_ = 0;     // the first point's time: the chart counts seconds from it
    double latest_ = 0;     // the latest point's time
    bool hasOrigin_ = false;
    std::vector<Slice> slices_;  // one per kSliceSeconds from the origin
    QTimer redrawLater_;
    QElapsedTimer sinceReplot_;  // since the last replot ended
};

}  // namespace quorrel
