// SPDX-License-Identifier: GPL-3.0-or-later
// What the fleet's gateways hear of one advertiser, for its detail window in the console:
// the room it is in and since when, its RSSI over time with one series per gateway, and a
// list of the gateways that hear it with their latest and mean RSSI, how often, when last and
// whether each is online.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QCPGraph;
class QCustomPlot;
class QLabel;
class QTimer;
class QTreeWidget;

namespace quorrel {

class RoomTracker;

class GatewayHearingsView : public QWidget {
    Q_OBJECT
public:
    enum Column { kGateway, kLatest, kMean, kReports, kLastHeard, kState, kColumnCount };

    // Watches `address` in `rooms`, so that its per-gateway series are kept from now on,
    // until the view goes. The tracker lives on this thread (the feed's).
    GatewayHearingsView(const QString& address, std::shared_ptr<RoomTracker> rooms,
                        QWidget* parent = nullptr);
    ~GatewayHearingsView() override;

    // Takes what the gateways heard since the last refresh; a timer calls it. The room
    // follows the room choice's evaluations instead.
    void Refresh();

    // What the view shows now, for the tests.
    QString RoomText() const;
    QTreeWidget* list() const { return list_; }
    QCustomPlot* chart() const { return chart_; }
    // The points charted for `gateway`, or -1 when it has no series.
    int SeriesPointCount(const std::string& gateway) const;

private:
    struct Series {
        QCPGraph* graph = nullptr;
        uint64_t seen = 0;  // the samples of the gateway's chart series charted so far
    };

    void ShowRoom();
    void ShowList();
    void ShowChart();

    std::string address_;
    std::shared_ptr<RoomTracker> rooms_;
    int64_t openedUs_ = 0;  // the chart counts seconds from the view's opening
    QLabel* room_;
    QCustomPlot* chart_;
    QTreeWidget* list_;
    QTimer* refresh_;
    int evaluated_ = 0;                  // the room handler's number in the room choice
    std::map<uint16_t, Series> series_;  // by gateway id
    double earliestSeconds_ = 0;         // at most 0
    double latestSeconds_ = 0;
};

}  // namespace quorrel
