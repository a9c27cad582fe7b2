// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gateway_hearings_view.h"

#include <qcustomplot.h>

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/qt_text.h"
#include "decode/wall_clock.h"
#include "rooms/room_choice.h"

namespace quorrel {

namespace {

// The gateways report in batches a tenth of a second apart; four refreshes a second follow
// them closely enough for the eye.
constexpr int kRefreshMs = 250;

// Colours told apart at a glance and in print, one per gateway in the order they first
// heard the advertiser; a ninth gateway takes the first colour again.
const QColor kSeriesColours[] = {
    QColor(31, 119, 180),  QColor(255, 127, 14), QColor(44, 160, 44),   QColor(214, 39, 40),
    QColor(148, 103, 189), QColor(140, 86, 75),  QColor(227, 119, 194), QColor(127, 127, 127),
};

QString ClockText(int64_t timeUs) {
    return QDateTime::fromMSecsSinceEpoch(timeUs / 1000).toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

GatewayHearingsView::GatewayHearingsView(const QString& address, std::shared_ptr<RoomTracker> rooms,
                                         QWidget* parent)
    : QWidget(parent), address_(ToBytes(address)), rooms_(std::move(rooms)), openedUs_(NowUs()) {
    setObjectName(QStringLiteral("gatewayHearings"));
    rooms_->hearings().Watch(address_);

    room_ = new QLabel(this);
    room_->setObjectName(QStringLiteral("gatewayRoom"));
    room_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("gatewayChart"));
    chart_->setMinimumHeight(160);
    chart_->xAxis->setLabel(tr("窗口打开后的秒数"));
    chart_->yAxis->setLabel(QStringLiteral("RSSI (dBm)"));
    chart_->yAxis->setRange(-100, -30);
    chart_->xAxis->setRange(0, 10);
    // The gateways' names in a row above the plot, where they cover no series however loud
    // or faint the advertiser is.
    chart_->legend->setVisible(true);
    chart_->axisRect()->insetLayout()->take(chart_->legend);
    chart_->plotLayout()->insertRow(0);
    chart_->plotLayout()->addElement(0, 0, chart_->legend);
    chart_->plotLayout()->setRowStretchFactor(0, 0.001);
    chart_->legend->setFillOrder(QCPLegend::foColumnsFirst);
    chart_->legend->setBorderPen(Qt::NoPen);
    chart_->legend->setMargins(QMargins(4, 0, 4, 0));

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("gatewayList"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels(
        {tr("网关"), tr("最新 RSSI"), tr("平均 RSSI"), tr("次数"), tr("最近一次"), tr("状态")});
    list_->header()->setStretchLastSection(true);

    auto* parts = new QSplitter(Qt::Vertical, this);
    parts->addWidget(chart_);
    parts->addWidget(list_);
    // The chart gets most of the height; the list scrolls once a site has many gateways.
    parts->setSizes({3000, 1000});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(room_);
    layout->addWidget(parts, 1);

    refresh_ = new QTimer(this);
    connect(refresh_, &QTimer::timeout, this, &GatewayHearingsView::Refresh);
    refresh_->start(kRefreshMs);
    // The room as the Rooms tab shows it: read at each evaluation of the room choice, when
    // the tab reads it too.
    evaluated_ = rooms_->OnEvaluated([this] { ShowRoom(); });
    ShowRoom();
    Refresh();
}

GatewayHearingsView::~GatewayHearingsView() {
    rooms_->RemoveEvaluated(evaluated_);
    rooms_->hearings().Unwatch(address_);
}

QString GatewayHearingsView::RoomText() const {
    return room_->text();
}

int GatewayHearingsView::SeriesPointCount(const std::string& gateway) const {
    const std::optional<GatewayId> id = rooms_->hearings().FindGateway(gateway);
    if (!id)
        return -1;
    auto found = series_.find(*id);
    return found == series_.end() ? -1 : found->second.graph->dataCount();
}

void GatewayHearingsView::Refresh() {
    ShowList();
    ShowChart();
}

// "房间：kitchen，自 14:02:11 起", or that it is in no room now.
void GatewayHearingsView::ShowRoom() {
    const std::optional<Presence> presence = rooms_->PresenceOf(address_);
    if (!presence || presence->room.empty()) {
        room_->setText(tr("房间：无"));
        return;
    }
    room_->setText(
        tr("房间：%1，自 %2 起").arg(FromBytes(presence->room), ClockText(presence->sinceUs)));
}

// The gateways keep the order in which they first heard the advertiser, so each keeps its
// line and the lines are only written over.
void GatewayHearingsView::ShowList() {
    const std::vector<GatewaySummary> summaries = rooms_->hearings().Summaries(address_);
    for (size_t i = 0; i < summaries.size(); ++i) {
        const GatewaySummary& summary = summaries[i];
        QTreeWidgetItem* item = list_->topLevelItem(int(i));
        if (!item) {
            item = new QTreeWidgetItem(list_);
            for (int column = kLatest; column <= kReports; ++column)
                item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
        item->setText(kGateway, FromBytes(summary.gateway));
        item->setText(kLatest, QString::number(summary.latestRssi));
        item->setText(kMean, QString::number(summary.meanRssi, 'f', 1));
        item->setText(kReports, QString::number(summary.count));
        item->setText(kLastHeard, ClockText(summary.lastHeardUs));
        item->setText(kState, summary.online ? tr("在线") : tr("离线"));
    }
    while (list_->topLevelItemCount() > int(summaries.size()))
        delete list_->takeTopLevelItem(list_->topLevelItemCount() - 1);
}

void GatewayHearingsView::ShowChart() {
    const GatewayRssiTable& table = rooms_->hearings();
    const AdvertiserHearings* advertiser = table.Find(address_);
    if (!advertiser)
        return;
    bool added = false;
    std::vector<RssiSample> samples;
    for (const GatewayHearing& hearing : advertiser->gateways) {
        if (!hearing.chart)
            continue;
        auto [it, isNew] = series_.try_emplace(hearing.gateway);
        Series& series = it->second;
        if (isNew) {
            series.graph = chart_->addGraph();
            series.graph->setName(FromBytes(table.GatewayName(hearing.gateway)));
            const QColor colour = kSeriesColours[(series_.size() - 1) % std::size(kSeriesColours)];
            series.graph->setPen(QPen(colour, 1.5));
            series.graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, 3));
        }
        samples.clear();
        hearing.chart->AppendSince(series.seen, samples);
        series.seen = hearing.chart->total();
        for (const RssiSample& sample : samples) {
            // The samples held before the window opened go before 0.
            const double seconds = double(sample.timeUs - openedUs_) / 1e6;
            series.graph->addData(seconds, sample.rssi);
            earliestSeconds_ = std::min(earliestSeconds_, seconds);
            latestSeconds_ = std::max(latestSeconds_, seconds);
            const QCPRange y = chart_->yAxis->range();
            chart_->yAxis->setRange(std::min(y.lower, sample.rssi - 5.0),
                                    std::max(y.upper, sample.rssi + 5.0));
            added = true;
        }
    }
    if (!added)
        return;
    chart_->xAxis->setRange(earliestSeconds_, std::max(10.0, latestSeconds_));
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace quorrel
