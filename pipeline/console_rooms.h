// SPDX-License-Identifier: GPL-3.0-or-later
// The console's room choice, wired into its pipeline: every report of a gateway source goes
// into the RoomTracker, gateways coming and going reach it from the fleet's state messages,
// and once a second a timer evaluates every advertiser, so that one no gateway hears any more
// leaves its room, and hands the changes to whoever publishes or shows them.
//
// Lives on the feed's thread, as the tracker does: the window and the Rooms tab read the
// tracker there too.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/pipeline.h"
#include "rooms/room_choice.h"

class QTimer;

namespace quorrel {

struct ConsoleRoomsOptions {
    RoomOptions choice;
    // How often every advertiser is evaluated.
    int tickMs = 1000;
    // Advertisers no gateway has heard for this long are forgotten (after leaving their
    // rooms): random addresses would otherwise fill the memory over days.
    int64_t forgetAfterUs = 3'600'000'000;
    // Forgetting walks every advertiser; once a minute is plenty for an hour's limit.
    int64_t forgetEveryUs = 60'000'000;
};

class ConsoleRooms : public QObject {
public:
    using ChangesHandler = std::function<void(const std::vector<RoomChange>&)>;
    using ForgottenHandler = std::function<void(const std::vector<std::string>& addresses)>;

    // Adds the tap that feeds the tracker to `pipeline`, which shares the tracker, and starts
    // the timer.
    ConsoleRooms(Pipeline& pipeline, ConsoleRoomsOptions options = {}, QObject* parent = nullptr);
    ~ConsoleRooms() override;

    RoomTracker& tracker() { return *tracker_; }
    const RoomTracker& tracker() const { return *tracker_; }
    // For what may outlive this object: the window's detail windows.
    std::shared_ptr<RoomTracker> sharedTracker() const { return tracker_; }

    // A gateway's state message said it is online (or its will said it is gone).
    void SetGatewayOnline(const std::string& gateway, bool online, int64_t timeUs);
    // Called with the room changes after every evaluation that made some; handlers are
    // called in the order they were added.
    void OnChanges(ChangesHandler handler);
    // Called with the advertisers forgotten, after the changes that took them out of their rooms.
    void OnForgotten(ForgottenHandler handler);

private:
    void Tick();
    // The program forgot these advertisers (see ReportTap::OnForgotten).
    void Forget(const std::vector<std::string>& addresses);
    void HandForgotten(const std::vector<std::string>& forgotten);
    void Hand(std::vector<RoomChange> changes);

    ConsoleRoomsOptions options_;
    std::shared_ptr<RoomTracker> tracker_;
    std::vector<ChangesHandler> handlers_;
    std::vector<ForgottenHandler> forgottenHandlers_;
    QTimer* timer_ = nullptr;
    int64_t lastForgetUs_ = 0;
};

}  // namespace quorrel
