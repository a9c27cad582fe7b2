// SPDX-License-Identifier: GPL-3.0-or-later
// "Take the fleet's reports from a broker" (--mqtt-source), wired into a pipeline: the
// subscriber's network thread wakes this object on the pipeline's thread, which pushes what
// arrived into the feed as reports of gateway sources.
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "fleet/fleet_arguments.h"
#include "fleet/fleet_feeder.h"
#include "fleet/fleet_options.h"
#include "fleet/fleet_subscriber.h"
#include "pipeline/console_rooms.h"
#include "pipeline/pipeline.h"

namespace quorrel {

class FleetSource : public QObject {
public:
    // `pipeline` must outlive this object. Gateways coming and going and the link's notes go
    // to `log`, by default the pipeline's log.
    FleetSource(Pipeline& pipeline, const FleetOptions& options, FleetFeeder::Log log = {},
                QObject* parent = nullptr);
    ~FleetSource() override;

    // Connects from the network thread; false only for what waiting cannot mend.
    bool Start(std::string& problem);
    // Ends the network thread and pushes what it had received into the feed.
    void Stop();

    FleetSubscriber& subscriber() { return *subscriber_; }
    FleetFeeder& feeder() { return feeder_; }
    // Which room each advertiser the gateways hear is in.
    ConsoleRooms& rooms() { return *rooms_; }

private:
    // Feeds a share of what arrived and comes back for the rest, so that a burst of a whole
    // fleet's reports never holds the window's thread for long.
    void Drain();

    FleetFeeder feeder_;
    ConsoleRooms* rooms_ = nullptr;  // a child of this object
    std::unique_ptr<FleetSubscriber> subscriber_;
    std::vector<FleetEvent> events_;
    size_t next_ = 0;  // the first of events_ not fed yet
};

// A console's fleet source on `pipeline`, started, when `arguments` ask for one (null
// otherwise). A problem that waiting cannot mend goes to `log` (or the pipeline's log), and
// the program goes on without the fleet, as it does without a broker to publish to.
std::unique_ptr<FleetSource> StartFleetSource(Pipeline& pipeline, const FleetArguments& arguments,
                                              FleetFeeder::Log log = {}, QObject* parent = nullptr);

}  // namespace quorrel
