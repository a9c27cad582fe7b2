// SPDX-License-Identifier: GPL-3.0-or-later
// The window of one advertiser: what it is (address, name, company, kind of beacon and its
// identity), how often it is heard, its latest advert as a tree of fields beside a hex view
// of the bytes (the field under the cursor highlighted in the hex), and its RSSI over time.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/advertiser_tracker.h"
#include "dissect/dissection.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorrel {

class GatewayHearingsView;
class RoomTracker;
class FollowedIdentity;
class RssiChart;
class SensorEventList;
class SightingTable;

class AdvertiserDetailWindow : public QWidget {
    Q_OBJECT
public:
    // A window of its own above `parent`; it deletes itself when closed. `table` must outlive
    // it; the tracker is shared. With the console's `rooms`, a tab beside the chart shows the
    // advertiser's room and what each gateway hears of it.
    AdvertiserDetailWindow(const QString& address, std::shared_ptr<AdvertiserTracker> tracker,
                           const SightingTable& table, QWidget* parent,
                           std::shared_ptr<RoomTracker> rooms = nullptr);
    ~AdvertiserDetailWindow() override;

    // Takes what came since the last refresh: the tree and the hex view when the advert
    // changed, the labels and the chart when reports came. The opener calls it at most ten
    // times a second while reports come.
    void Refresh();
    // Follows the known device `identity` from now on: its reports from any address feed
    // the window (opened from the Devices tab, or on an address before it was recognised).
    void FollowIdentity(const QString& identity);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTree();
    // Widens the tree's columns to their texts, the values at least to the right edge.
    void FitColumns();
    // Makes the hex view as tall as `lines` lines of bytes, within bounds.
    void FitHexHeight(int lines);
    void HighlightItem(QTreeWidgetItem* item);
    void HighlightBytes(int offset, int length);
    void ShowHex();
    void UpdateLabels();
    // Shows what the latest advert says as a sensor's, and offers its keys to chart.
    void ShowSensorReading();
    void ChartChosenValue();

    QString address_;
    std::shared_ptr<AdvertiserTracker> tracker_;
    AdvertiserHistory& history_;
    const SightingTable& table_;

    QLabel* nameLabel_;
    QLabel* companyLabel_;
    QLabel* beaconLabel_;
    QLabel* countLabel_;
    QLabel* rateLabel_;
    QLabel* sensorLabel_;
    QComboBox* valueChooser_;
    QTreeWidget* tree_;
    QPlainTextEdit* hex_;
    std::unique_ptr<RssiChart> chart_;
    GatewayHearingsView* gateways_ = nullptr;
    std::unique_ptr<FollowedIdentity> identity_;
    SensorEventList* events_ = nullptr;  // hidden until the advertiser has an event

    uint64_t generationShown_ = 0;  // of the history, which starts afresh when forgotten
    size_t pointsShown_ = 0;
    size_t sensorPointsShown_ = 0;
    uint64_t advVersionShown_ = UINT64_MAX;
    std::vector<uint8_t> advShown_;  // the bytes the tree and the hex view show
    Dissection dissection_;
    AdvertFacts facts_;  // of advShown_: the name and beacon the headline shows
};

}  // namespace quorrel
