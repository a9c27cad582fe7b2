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
#include "pipeline/fleet_wiring.h"

namespace quorrel {

namespace {

// The label follows the gateways once a second: they come and go over minutes, not frames.
constexpr int kRefreshMs = 1000;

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

// "fleet 127.0.0.1:1883: 3 gateways, 1 offline (gw-b)", in the publishing label's manner.
void WindowFleet::ShowGateways() {
    std::string text = "fleet " + broker_;
    if (!source_) {
        label_->setText(QString::fromStdString(text + ": not taken"));
        return;
    }
    if (!source_->subscriber().connected())
        text += " (connecting)";
    size_t total = 0;
    std::string offline;
    for (const auto& [gateway, online] : source_->feeder().gateways()) {
        ++total;
        if (!online)
            offline += (offline.empty() ? "" : ", ") + gateway;
    }
    text += ": " + std::to_string(total) + " gateways";
    if (!offline.empty())
        text += ", offline: " + offline;
    if (std::string drops = FleetDropsText(source_->subscriber().Counts()); !drops.empty())
        text += "; " + drops;
    label_->setText(QString::fromStdString(text));
    gateways_->Show(source_->feeder().gateways());
}

}  // namespace quorrel
