// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/fleet_arguments.h"

#include <unistd.h>

#include "secrets/password_file.h"

namespace quorrel {

// Turns the fleet's command line options into settings for the two sides of the program: what a
// gateway publishes and the connection a console reads from. TakeFleetArgument runs once per
// argument and stores what it finds; FinishFleetArguments runs after the last one, because its
// checks compare options that may come in either order. The console's connection is then rebuilt
// from the publishing options, with the broker taken from --mqtt-source. Errors come back as text
// for the caller to show.
const char* const kFleetOptionsUsage =
    "A fleet of gateways (docs/fleet.md):\n"
    "  --mqtt-raw                 with --mqtt: also publish every report exactly, in batches\n"
    "                             on PREFIX/GATEWAY/quorrel/reports\n"
    "  --mqtt-rooms               with --mqtt: also publish each advertiser's distance on\n"
    "                             PREFIX/rooms/GATEWAY (Home Assistant's MQTT Room), once\n"
    "                             whenever the --mqtt-*-interval and --mqtt-rssi-delta\n"
    "                             throttle lets a report of it out\n"
    "  --mqtt-source URL          take the reports of every gateway publishing to this broker\n"
    "                             (raw batches, else their BTtoMQTT messages); logs in with the\n"
    "                             --mqtt-user, --mqtt-password-file, --mqtt-ca, --mqtt-cert,\n"
    "                             --mqtt-key and --mqtt-prefix options above, and publishes\n"
    "                             each advertiser's room, retained, on PREFIX/presence/ADDRESS\n"
    "                             (through --mqtt if given, else to this broker)\n"
    "  --mqtt-source-gateways A,B only these gateways (default all)\n"
    "  --mqtt-source-id ID        log in to the --mqtt-source broker as ID with a kept\n"
    "                             session: the broker holds the gateways' reports while the\n"
    "                             console is away (within its own bounds) and hands them over\n"
    "                             when it comes back\n"
    "\n";

namespace {

// Lets a caller set the error text and return kError in one statement.
FleetArgumentResult Fail(std::string& error, const std::string& text) {
    error = text;
    return FleetArgumentResult::kError;
}

// Splits at commas and drops empty items: "a,,b," gives "a" and "b". The loop ends because the
// last item sets start to one past the text's size. Spaces are kept as part of a name.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

}  // namespace

FleetArgumentResult TakeFleetArgument(const std::vector<std::string>& args, size_t& i,
                                      FleetArguments& arguments, std::string& error) {
    // On kNotMine neither `i` nor `arguments` has been touched, so the caller can offer the same
    // argument to another parser.
    const std::string& arg = args[i];
    if (arg == "--mqtt-raw" || arg == "--mqtt-rooms") {
        (arg == "--mqtt-raw" ? arguments.raw : arguments.rooms) = true;
        return FleetArgumentResult::kTaken;
    }
    if (arg != "--mqtt-source" && arg != "--mqtt-source-gateways" && arg != "--mqtt-source-id")
        return FleetArgumentResult::kNotMine;
    // An empty value is refused like an absent one. For --mqtt-source-id this matters later, as an
    // empty sessionId there means the option was not given.
    if (i + 1 >= args.size() || args[i + 1].empty())
        return Fail(error, arg + " needs a value");
    // Leaves `i` on the value, not past it; the caller's own step then moves on to the next
    // option.
    const std::string& value = args[++i];
    if (arg == "--mqtt-source-gateways") {
        arguments.options.gateways = SplitList(value);
        // A value such as "," is not empty but holds no name. Let through, it would leave the list
        // empty, which stands for all gateways.
        if (arguments.options.gateways.empty())
            return Fail(error, "--mqtt-source-gateways needs gateway names");
        return FleetArgumentResult::kTaken;
    }
    if (arg == "--mqtt-source-id") {
        arguments.sessionId = value;
        return FleetArgumentResult::kTaken;
    }
    std::string problem = ParseBrokerUrl(value, arguments.options.connection.broker);
    if (!problem.empty())
        return Fail(error, problem);
    // Set after the URL has parsed, so `enabled` implies a broker that FinishFleetArguments can
    // use.
    arguments.enabled = true;
    return FleetArgumentResult::kTaken;
}

std::string FinishFleetArguments(FleetArguments& arguments, PublishOptions& publishing,
                                 bool publish) {
    if (arguments.raw && !publish)
        return "--mqtt-raw needs --mqtt URL";
    if (arguments.rooms && !publish)
        return "--mqtt-rooms needs --mqtt URL";
    // Handed over before the test of `enabled`, as a gateway that publishes without reading a
    // fleet needs them too.
    publishing.raw = arguments.raw;
    publishing.rooms = arguments.rooms;
    if (!arguments.enabled) {
        if (!arguments.options.gateways.empty())
            return "--mqtt-source-gateways needs --mqtt-source URL";
        if (!arguments.sessionId.empty())
            return "--mqtt-source-id needs --mqtt-source URL";
        return {};
    }
    PublishOptions& connection = arguments.options.connection;
    const PublishOptions& shared = publishing;
    // Copied first because the next line resets the connection that holds it. The reset keeps
    // settings meant for publishing, such as raw and rooms, out of the console's connection; what
    // the two share is copied field by field below, so a new shared option has to be added there.
    const BrokerAddress broker = connection.broker;
    connection = PublishOptions{};
    connection.broker = broker;
    connection.protocol = shared.protocol;
    connection.keepAliveSeconds = shared.keepAliveSeconds;
    connection.caFile = shared.caFile;
    connection.certFile = shared.certFile;
    connection.keyFile = shared.keyFile;
    // --mqtt-user wins over a user name in the --mqtt-source URL.
    connection.username = shared.username.empty() ? broker.username : shared.username;
    connection.prefix = shared.prefix;
    connection.discoveryPrefix = shared.discoveryPrefix;
    // With --mqtt the publishing side has read the password already: the file is read once.
    if (publish)
        connection.password = publishing.password;
    else if (std::string problem = ReadBrokerPassword(publishing.passwordFile, connection.password);
             !problem.empty())
        return problem;
    // True when exactly one of the two is given. Past this check an empty certFile also means an
    // empty keyFile, so the next condition need not look at the key.
    if (connection.certFile.empty() != connection.keyFile.empty())
        return "--mqtt-cert and --mqtt-key go together";
    // With --mqtt the same files may be meant for the publishing broker, so a plain source URL
    // beside them is accepted.
    if (!connection.broker.tls && !(connection.caFile.empty() && connection.certFile.empty()) &&
        !publish)
        return "--mqtt-ca, --mqtt-cert and --mqtt-key need an mqtts:// URL";
    // A console's own client id: never the publishing side's, which the broker would
    // otherwise take for the same client and disconnect. Only a fixed one can come back to
    // the session the broker kept for it.
    if (!arguments.sessionId.empty() && arguments.sessionId == shared.clientId)
        return "--mqtt-source-id must differ from --mqtt-client-id";
    arguments.options.keepSession = !arguments.sessionId.empty();
    // Without a fixed id the process id tells consoles on one machine apart, as in
    // quorrel-console-4711.
    connection.clientId = arguments.options.keepSession
                              ? arguments.sessionId
                              : "quorrel-console-" + std::to_string(getpid());
    // OwnPresencePublishing starts from this connection but clears the gateway name, so "console"
    // does not become the name in its state topic.
    connection.gateway = "console";
    return {};
}

}  // namespace quorrel
