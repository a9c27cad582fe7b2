// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_fleet.h"

#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include "app/advertiser_detail_opener.h"
#include "app/device_commands.h"
#include "app/gateway_entries.h"
#include "app/rooms_page.h"
#include "app/window_features.h"
#include "fleet/fleet_counts.h"
#include "pipeline/fleet_wiring.h"
#include "publish/interface_text.h"

namespace quorrel {

namespace {

// The label follows the gateways once a second: they come and go over minutes, not frames.
constexpr int kRefreshMs = 1000;

// What the fleet dropped or refused, as FleetDropsText words it for the command line.
QString FleetDropsWords(const FleetCounts& counts) {
    QStringList parts;
    auto add = [&parts](uint64_t count, const QString& words) {
        if (count != 0)
            parts << words.arg(count);
    };
    add(counts.eventsDropped,
        InterfaceText("Fleet", "丢弃了网关群的 %1 个报告：控制台跟不上",
                      "%1 of the fleet's reports dropped: the console fell behind"));
    add(counts.reportsRefused, InterfaceText("Fleet", "拒收 %1 个报告：数值不可能",
                                             "%1 reports refused: impossible values"));
    add(counts.badMessages,
        InterfaceText("Fleet", "拒收 %1 条消息：无法读取", "%1 messages refused: unreadable"));
    add(counts.reportsBeyondSources,
        InterfaceText("Fleet", "拒收 %1 个报告：扫描器多于控制台所能保留的",
                      "%1 reports refused: more scanners than the console keeps"));
    add(counts.messagesBeyondGateways,
        InterfaceText("Fleet", "拒收 %1 条消息：网关多于控制台所能保留的",
                      "%1 messages refused: more gateways than the console keeps"));
    return parts.join(InterfaceText("Fleet", "；", "; "));
}

}  // namespace

WindowFleet::WindowFleet(WindowFeatures& window, const FleetArguments& arguments,
                         Publisher* publishing)
    : QObject(&window.featureOwner()),
      source_(StartFleetSource(
          window.pipeline(), arguments, publishing,
          [&window](const std::string& text) { window.LogText(QString::fromStdString(text)); })) {
    const BrokerAddress& broker = arguments.options.connection.broker;
    broker_ = broker.host + ":" + std::to_string(broker.port);
    label_ = new QLabel;
    label_->setObjectName("fleetStatus");
    window.AddStatusWidget(label_);
    if (source_) {
        std::shared_ptr<RoomTracker> rooms = source_->rooms().sharedTracker();
        rooms_ = new RoomsPage(&window.pages(), rooms, window.pipeline().session().table(), this);
        window.detailOpener().AddView(rooms_->view());
        window.detailOpener().SetRooms(std::move(rooms));
        gateways_ = std::make_shared<GatewayEntries>(
            window.pipeline().GatewayListBox(window.deviceList()),
            [&window](const std::string& text) { window.LogText(QString::fromStdString(text)); });
        window.deviceCommands().Add(gateways_);
    }
    auto* refresh = new QTimer(this);
    connect(refresh, &QTimer::timeout, this, &WindowFleet::ShowGateways);
    refresh->start(kRefreshMs);
    ShowGateways();
}

WindowFleet::~WindowFleet() = default;

// "fleet 127.0.0.1:1883: 3 gateways, offline: gw-b", in the publishing label's manner.
void WindowFleet::ShowGateways() {
    const QString broker = QString::fromStdString(broker_);
    if (!source_) {
        label_->setText(
            InterfaceText("Fleet", "网关群 %1：未接收", "fleet %1: not taken").arg(broker));
        return;
    }
    size_t total = 0;
    QStringList offline;
    for (const auto& [gateway, online] : source_->feeder().gateways()) {
        ++total;
        if (!online)
            offline << QString::fromStdString(gateway);
    }
    QString text = source_->subscriber().connected()
                       ? InterfaceText("Fleet", "网关群 %1：%2 个网关", "fleet %1: %2 gateways")
                             .arg(broker, QString::number(total))
                       : InterfaceText("Fleet", "网关群 %1（连接中）：%2 个网关",
                                       "fleet %1 (connecting): %2 gateways")
                             .arg(broker, QString::number(total));
    if (!offline.isEmpty())
        text += InterfaceText("Fleet", "，离线：%1", ", offline: %1")
                    .arg(offline.join(InterfaceText("Fleet", "、", ", ")));
    if (const QString drops = FleetDropsWords(source_->subscriber().Counts()); !drops.isEmpty())
        text += InterfaceText("Fleet", "；", "; ") + drops;
    label_->setText(text);
    gateways_->Show(source_->feeder().gateways());
}

}  // namespace quorrel
