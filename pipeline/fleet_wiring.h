// SPDX-License-Identifier: GPL-3.0-or-later
// "Take the fleet's reports from a broker" (--mqtt-source), wired into a pipeline: the
// subscriber's network thread wakes this object on the pipeline's thread, which pushes what
// arrived into the feed as reports of gateway sources.
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "fleet/fleet_feeder.h"
#include "fleet/fleet_options.h"
#include "fleet/fleet_subscriber.h"
#include "pipeline/console_rooms.h"
#include "pipeline/fleet_arguments.h"
#include "pipeline/pipeline.h"
#include "publish/publisher.h"

namespace quorrel {

class FleetSource : public QObject {
public:
    // `pipeline` must outlive this object. Gateways coming and going and the link's notes go
    // to `log`, by default the pipeline's log.
    FleetSource(Pipeline& pipeline, const FleetOptions& options, FleetFeeder::Log log = {},
                QObject* parent = nullptr);
    ~FleetSource() override;

    // Publishes each advertiser's room on the broker (pipeline/console_presence.h): through
    // `publishing` when the console publishes anyway, else through a publisher of its own on
    // the fleet's broker, started at once. Call it once, before Start.
    void PublishRooms(Publisher* publishing);
    // Connects from the network thread; false only for what waiting cannot mend.
    bool Start(std::string& problem);
    // Ends the network thread and pushes what it had received into the feed, then gives the
    // own presence publisher a few seconds to send what it holds.
    void Stop();

    FleetSubscriber& subscriber() { return *subscriber_; }
    FleetFeeder& feeder() { return feeder_; }
    // Which room each advertiser the gateways hear is in.
    ConsoleRooms& rooms() { return *rooms_; }
    const FleetOptions& options() const { return options_; }
    // Where the fleet's lines go: the log given, else the pipeline's.
    const FleetFeeder::Log& log() const { return log_; }
    // The console's own presence publisher; null when the rooms go through --mqtt.
    Publisher* ownPublisher() { return presence_.get(); }
    // Reports taken from the subscriber's inbox and not yet fed: the backlog of a burst that
    // the feed takes in shares.
    size_t Backlog() const;

private:
    // Feeds a share of what arrived and comes back for the rest, so that a burst of a whole
    // fleet's reports never holds the window's thread for long.
    void Drain();

    Pipeline& pipeline_;
    FleetOptions options_;
    FleetFeeder::Log log_;
    FleetFeeder feeder_;
    std::unique_ptr<Publisher> presence_;  // the console's own, without --mqtt
    ConsoleRooms* rooms_ = nullptr;        // a child of this object
    std::unique_ptr<FleetSubscriber> subscriber_;
    std::vector<FleetEvent> events_;
    size_t next_ = 0;  // the first of events_ not fed yet
};

// A console's fleet source on `pipeline`, started, when `arguments` ask for one (null
// otherwise), publishing its rooms through `publishing` (the --mqtt publisher; null: one of
// its own). A problem that waiting cannot mend goes to `log` (or the pipeline's log), and
// the program goes on without the fleet, as it does without a broker to publish to.
std::unique_ptr<FleetSource> StartFleetSource(Pipeline& pipeline, const FleetArguments& arguments,
                                              Publisher* publishing, FleetFeeder::Log log = {},
                                              QObject* parent = nullptr);

}  // namespace quorrel
