// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/rssi_chart.h"

#include <qcustomplot.h>

#include <algorithm>

namespace quorrel {

namespace {

// A slice of one second smooths the jitter of a single report and still follows a walk.
constexpr double kSliceSeconds = 1.0;
// Reports of several scanners may arrive a little out of order: one this much before the
// chart's first point is drawn at its start.
constexpr double kOutOfOrderSeconds = 2.0;
// A report further before the first point, or this long after the latest, belongs to another
// stretch of time (a capture replayed, then live reports again): the chart starts again with
// it rather than squeeze both onto one axis, or grow a slice for every second between them.
constexpr double kGapSeconds = 3600.0;

// Drawing may take at most this share of the time: a chart whose replot takes 20 ms is
// drawn again 80 ms after the last one ended at the soonest, so that the reports, which
// share the thread, always keep most of it.
constexpr double kDrawingShare = 0.2;

// A graph that draws its symbol once per pixel. A point per report may mean tens of
// thousands of points, most of them on a pixel that already shows one: drawing each symbol
// once looks the same and keeps a replot within milliseconds where a symbol per point took
// a tenth of a second.
class OnePerPixelGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                         const QCPScatterStyle& style) const override {
        const QRect area = clipRect();
        if (area.isEmpty())
            return;
        std::vector<bool> taken(size_t(area.width()) * size_t(area.height()));
        QVector<QPointF> shown;
        for (const QPointF& at : scatters) {
            const int x = int(at.x()) - area.left(), y = int(at.y()) - area.top();
            if (x < 0 || y < 0 || x >= area.width() || y >= area.height()) {
                shown.push_back(at);  // partly shown at the edge, if at all
                continue;
            }
            const size_t pixel = size_t(y) * size_t(area.width()) + size_t(x);
            if (taken[pixel])
                continue;
            taken[pixel] = true;
            shown.push_back(at);
        }
        QCPGraph::drawScatterPlot(painter, shown, style);
    }
};

}  // namespace

RssiChart::RssiChart(QWidget* parent) : plot_(new QCustomPlot(parent)) {
    plot_->setObjectName(QStringLiteral("rssiChart"));
    plot_->setMinimumHeight(160);
    plot_->xAxis->setLabel(QObject::tr("秒（自图中第一个报文起）"));
    plot_->yAxis->setLabel(QObject::tr("RSSI (dBm)"));
    plot_->yAxis->setRange(-100, -30);

    highest_ = plot_->addGraph();
    lowest_ = plot_->addGraph();
    highest_->setName(QObject::tr("最高"));
    lowest_->setName(QObject::tr("最低"));
    const QColor band(70, 130, 180);
    highest_->setPen(QPen(band.lighter(150)));
    lowest_->setPen(QPen(band.lighter(150)));
    highest_->setBrush(QColor(band.red(), band.green(), band.blue(), 50));
    highest_->setChannelFillGraph(lowest_);

    points_ = new OnePerPixelGraph(plot_->xAxis, plot_->yAxis);
    points_->setName(QObject::tr("报文"));
    points_->setObjectName(QStringLiteral("reportPointsGraph"));
    points_->setLineStyle(QCPGraph::lsNone);
    // Plain square dots without antialiasing keep a replot cheap, and at this size they
    // read as well as discs.
    points_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, QColor(40, 40, 40), 2));
    plot_->setNotAntialiasedElements(QCP::aeScatters);

    mean_ = plot_->addGraph();
    mean_->setName(QObject::tr("平均"));
    mean_->setPen(QPen(QColor(200, 60, 30), 2));

    // The sensor's value over the same seconds, on an axis of its own at the right.
    value_ = new OnePerPixelGraph(plot_->xAxis, plot_->yAxis2);
    value_->setPen(QPen(QColor(30, 140, 60), 2));
    value_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
    value_->setObjectName(QStringLiteral("sensorValueGraph"));

    redrawLater_.setSingleShot(true);
    QObject::connect(&redrawLater_, &QTimer::timeout, plot_, [this] { Redraw(); });
    QObject::connect(plot_, &QCustomPlot::afterReplot, plot_, [this] { sinceReplot_.start(); });
}

void RssiChart::Redraw() {
    if (redrawLater_.isActive())
        return;  // the data added meanwhile is drawn then
    const qint64 rest =
        sinceReplot_.isValid()
            ? qint64(plot_->replotTime() * (1 / kDrawingShare - 1)) - sinceReplot_.elapsed()
            : 0;
    if (rest > 0)
        redrawLater_.start(int(rest));
    else
        plot_->replot(QCustomPlot::rpQueuedReplot);
}

void RssiChart::ShowValue(const std::string& key, const QString& label,
                          const std::vector<SensorPoint>& points) {
    valueKey_ = key;
    value_->data()->clear();
    value_->setName(label);
    plot_->yAxis2->setLabel(label);
    plot_->yAxis2->setVisible(!key.empty());
    AppendValues(points, 0);
    Redraw();
}

void RssiChart::AppendValues(const std::vector<SensorPoint>& points, size_t first) {
    if (valueKey_.empty() || first >= points.size())
        return;
    for (size_t k = first; k < points.size(); ++k) {
        if (!hasOrigin_)
            StartAt(points[k].seconds);
        // A value of another stretch of time than the chart's (before it started again) is
        // not drawn.
        if (points[k].seconds < origin_ - kOutOfOrderSeconds ||
            points[k].seconds > latest_ + kOutOfOrderSeconds)
            continue;
        for (const SensorValue& value : points[k].values) {
            if (valueKey_ == value.key) {
                value_->addData(std::max(0.0, points[k].seconds - origin_), value.number);
                break;
            }
        }
    }
    bool found = false;
    QCPRange range = value_->getValueRange(found);
    if (found) {
        // A steady value gets a band around it rather than a flat line on the axis' edge.
        const double margin = std::max(0.5, range.size() * 0.1);
        plot_->yAxis2->setRange(range.lower - margin, range.upper + margin);
    }
    Redraw();
}

void RssiChart::Clear() {
    Empty();
    hasOrigin_ = false;
    Redraw();
}

void RssiChart::Empty() {
    for (QCPGraph* graph : {points_, mean_, highest_, lowest_, value_})
        graph->data()->clear();
    slices_.clear();
    plot_->yAxis->setRange(-100, -30);
}

void RssiChart::StartAt(double seconds) {
    origin_ = latest_ = seconds;
    hasOrigin_ = true;
}

bool RssiChart::StartsAgain(double seconds) const {
    return hasOrigin_ &&
           (seconds < origin_ - kOutOfOrderSeconds || seconds > latest_ + kGapSeconds);
}

void RssiChart::Take(const RssiPoint& point) {
    if (!hasOrigin_)
        StartAt(point.seconds);
    latest_ = std::max(latest_, point.seconds);
    // None goes before the origin.
    const double x = std::max(0.0, point.seconds - origin_);
    const auto index = size_t(x / kSliceSeconds);
    if (index >= slices_.size())
        slices_.resize(index + 1);
    Slice& slice = slices_[index];
    if (slice.count == 0) {
        slice.lowest = slice.highest = point.rssi;
    } else {
        slice.lowest = std::min(slice.lowest, point.rssi);
        slice.highest = std::max(slice.highest, point.rssi);
    }
    slice.sum += point.rssi;
    ++slice.count;
}

void RssiChart::ShowSlices() {
    QVector<double> keys, lows, highs, means;
    for (size_t k = 0; k < slices_.size(); ++k) {
        const Slice& slice = slices_[k];
        if (slice.count == 0)
            continue;
        keys.push_back((double(k) + 0.5) * kSliceSeconds);
        lows.push_back(slice.lowest);
        highs.push_back(slice.highest);
        means.push_back(slice.sum / slice.count);
    }
    lowest_->setData(keys, lows, true);
    highest_->setData(keys, highs, true);
    mean_->setData(keys, means, true);
}

void RssiChart::Append(const std::vector<RssiPoint>& points, size_t first) {
    if (first >= points.size())
        return;
    QVector<double> keys, values;
    keys.reserve(int(points.size() - first));
    values.reserve(int(points.size() - first));
    int lowest = 200, highest = -200;
    for (size_t k = first; k < points.size(); ++k) {
        if (StartsAgain(points[k].seconds)) {
            Empty();
            StartAt(points[k].seconds);
            keys.clear();
            values.clear();
            lowest = 200;
            highest = -200;
        }
        Take(points[k]);
        keys.push_back(std::max(0.0, points[k].seconds - origin_));
        values.push_back(points[k].rssi);
        lowest = std::min(lowest, points[k].rssi);
        highest = std::max(highest, points[k].rssi);
    }
    points_->addData(keys, values);
    ShowSlices();
    const double span = std::max(10.0, slices_.size() * kSliceSeconds);
    plot_->xAxis->setRange(0, span);
    const QCPRange y = plot_->yAxis->range();
    plot_->yAxis->setRange(std::min(y.lower, lowest - 5.0), std::max(y.upper, highest + 5.0));
    Redraw();
}

}  // namespace quorrel
