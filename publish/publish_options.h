// SPDX-License-Identifier: GPL-3.0-or-later
// Everything that says where and how advertisers are published.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "publish/broker_url.h"
#include "publish/known_identity.h"
#include "secrets/password_file.h"  // kPasswordVariable

namespace quorrel {

// When an advertiser is published again. The defaults are made for a room of about 500
// beacons advertising once a second or faster: a steady advertiser costs one message every
// 10 s at most and one every 60 s at least, so the room stays below about 50 messages a second
// (the rate a Raspberry Pi broker and a Home Assistant recorder take without falling behind),
// while anything that matters (a new advertiser, a new name or payload, a step of 10 dB, which
// is well above the few dB an advertiser standing still wanders by) still goes out at once.
struct ThrottleOptions {
    int rssiDelta = 10;                  // dB against the RSSI last published
    int64_t minIntervalUs = 10'000'000;  // at most one ordinary update per advertiser
    int64_t maxIntervalUs = 60'000'000;  // a heartbeat even when nothing changed
    // Twice the heartbeat: an advertiser a scanner misses now and then is not reported gone.
    int64_t awayUs = 120'000'000;
};

// The protocol level numbers are those the CONNECT packet carries.
enum class MqttProtocol { kV311 = 4, kV5 = 5 };

struct PublishOptions {
    BrokerAddress broker;
    MqttProtocol protocol = MqttProtocol::kV311;
    std::string clientId;  // empty: quorrel-<gateway>-<process id>
    // At least once by default: a message the broker has not acknowledged stays queued, so an
    // outage loses nothing within the queue's bound.
    int qos = 1;
    // The broker declares the gateway gone (and sends its will) after 1.5 keep-alives.
    int keepAliveSeconds = 30;

    std::string caFile;  // empty with mqtts://: the system's certificate authorities
    std::string certFile;
    std::string keyFile;

    std::string username;  // also taken from the URL's user part
    std::string password;  // from a file or the environment only; never logged
    // The file whose first line is the password; read by CheckPublishOptions. Without it the
    // password comes from the environment, if set.
    std::string passwordFile;

    std::string prefix = "home";
    std::string gateway;  // empty: the host name

    ThrottleOptions throttle;
    // Messages waiting for the broker. 20,000 cover about 7 minutes of a busy room at the
    // default throttling in some 10 MB; beyond the bound the oldest go first.
    size_t queueLimit = 20'000;
    // Reports and messages handed over and not yet taken by the publishing thread; beyond it
    // they are dropped and counted, so that a thread that fell behind never grows the feed's
    // side. 65,536 are more than a minute of the scanners' full rate.
    size_t intakeLimit = 65'536;
    // Topics of once-per-connection messages (the console's discovery configs) remembered
    // with their payload's hash, about 10 MB; beyond it they are forgotten all at once, which
    // costs only some repeated configs.
    size_t onceTopicsLimit = 100'000;
    // Home Assistant discovery prefix; empty: no discovery messages.
    std::string discoveryPrefix;
    // The user's known devices: each has a topic of its own, a device tracker and a binary
    // sensor per alert (publish/identity_messages.h). Filled by the program, not the options.
    std::vector<KnownIdentity> identities;
    // Also every report exactly as taken, in batches on <prefix>/<gateway>/quorrel/reports
    // (--mqtt-raw), for a console that gathers the fleet.
    bool raw = false;
    // Also each advertiser's distance on <prefix>/rooms/<gateway> (--mqtt-rooms), in the
    // convention of Home Assistant's MQTT Room integration, whenever the throttle lets a
    // report of it out.
    bool rooms = false;
    // Where the link says "online" and leaves "offline" as its will; empty:
    // <prefix>/<gateway>/LWT, the topic a console takes for a gateway's state. A publisher that
    // is no gateway (the console's own presence) says it elsewhere.
    std::string stateTopic;
};

// Fills what was left empty: the gateway from the host name, the client id from both.
void CompleteDefaults(PublishOptions& options);

// Once the options are read: reads the password (the file, else the environment), checks what
// belongs together and fills the defaults. Returns an error text naming the options at fault,
// empty when all is well. The password never appears in a message.
std::string CheckPublishOptions(PublishOptions& options);

}  // namespace quorrel
