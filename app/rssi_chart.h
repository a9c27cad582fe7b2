// SPDX-License-Identifier: GPL-3.0-or-later
// An advertiser's RSSI over time: every report as a point, a line through the mean of each
// time slice, and the band between each slice's lowest and highest RSSI.
#pragma once

#include <cstddef>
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
    int PointCount() const;

private:
    struct Slice {
        int lowest = 0;
        int highest = 0;
        double sum = 0;
        int count = 0;
    };

    void Take(const RssiPoint& point);
    void ShowSlices();

    QCustomPlot* plot_;
    QCPGraph* points_;
    QCPGraph* mean_;
    QCPGraph* highest_;
    QCPGraph* lowest_;
    double origin_ = 0;  // the first point's time: the chart counts seconds from it
    bool hasOrigin_ = false;
    std::vector<Slice> slices_;  // one per kSliceSeconds from the origin
};

}  // namespace quorrel
