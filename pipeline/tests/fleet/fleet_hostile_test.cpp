// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever anyone publishes on the fleet's broker, through a real mosquitto into the
// console's subscriber, feeder, feed and table: each hostile message is refused and counted,
// nothing impossible reaches the table, and a well-behaved gateway's next report still does.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <climits>

#include "pipeline/testing/hostile_fleet.h"

namespace quorrel::testing {
namespace {

// The JSON cases and the raw cases come from two different gateways, "hostile" and "hostile-raw",
// so the log checks at the end can tell them apart by name.
const std::string kJsonTopic = "fleet/hostile/BTtoMQTT/DEAD00000001";
const std::string kRawTopic = "fleet/hostile-raw/quorrel/reports";
// An unfinished JSON object: each case appends the remaining fields and the closing brace.
const std::string kId = R"({"id":"DE:AD:00:00:00:01",)";

// A report of the raw gateway's scanner with this header as its 64 bytes.
RawReport WithHeader(const std::string& header, int64_t arrivalUs = NowUs(),
                     const std::string& scanner = "scanner") {
    RawReport report;
    report.source = scanner;
    report.arrivalUs = arrivalUs;
    report.bytes = header;
    // Zero bytes fill the report after the header text; a header longer than 64 bytes would be cut
    // here.
    report.bytes.resize(64, '\0');
    return report;
}

// A batch that names `count` scanners, each with one report.
std::string BatchNaming(size_t count) {
    std::vector<RawReport> reports;
    // The scanners differ but the advertiser is the same for all of them, so the table's count for
    // address 0x30 tells how many of the scanners were accepted.
    for (size_t i = 0; i < count; ++i)
        reports.push_back(HeardNow("scanner " + std::to_string(i), 0x30));
    return BatchOf(reports);
}

// 65,535 sources named, none of them used: the bytes of their names alone are more than a
// gateway's batch holds.
std::string BatchNamingTheMostSources() {
    // The two 0xFF bytes are the count, 65,535, and one zero byte per source follows. That makes 6
    // + 65,535 = 65,541 bytes, just over 64 KiB (65,536).
    std::string batch = "QRB\x01\xFF\xFF";
    batch += std::string(65535, '\0');
    return batch;
}

TEST(FleetHostile, EveryHostileMessageIsRefusedAndCountedAndTheConsoleGoesOn) {
    HostileFleet fleet;
    ASSERT_TRUE(fleet.Probe());
    // The address is written last byte first, so this is DE:AD:00:00:00:01, the same advertiser as
    // in kId. The cases append the RSSI and the advert's length, as in "-60|9999".
    const std::string header = "#|01:00:00:00:AD:DE|";
    std::string cut = BatchOf({HeardNow("scanner", 0x22)});
    cut.pop_back();
    std::string oversized = BatchOf({HeardNow("scanner", 0x22)});
    // Appends the batch's own last 77 bytes until the limit is passed, so the result ends at most
    // 77 bytes above it.
    while (oversized.size() <= kRawBatchLimit)
        oversized += oversized.substr(oversized.size() - 77);
    // `counted` points to the one FleetCounts member that the message must raise, and `by` says by
    // how much. The last case names 300 scanners where a gateway may have 64, so it expects 300 -
    // 64 = 236.
    struct Case {
        const char* what;
        std::string topic;
        std::string payload;
        uint64_t FleetCounts::*counted;
        uint64_t by;
    } cases[] = {
        {"an RSSI of 1e308", kJsonTopic, kId + R"("rssi":1e308})", &FleetCounts::reportsRefused, 1},
        {"an RSSI that is text", kJsonTopic, kId + R"("rssi":"x"})", &FleetCounts::reportsRefused,
         1},
        {"an RSSI beyond 64 bits", kJsonTopic, kId + R"("rssi":-99999999999999999999})",
         &FleetCounts::reportsRefused, 1},
        {"a TX power of 1e9", kJsonTopic, kId + R"("rssi":-60,"txpower":1e9})",
         &FleetCounts::reportsRefused, 1},
        {"a name of 100 kB", kJsonTopic,
         kId + R"("rssi":-60,"name":")" + std::string(100'000, 'n') + R"("})",
         &FleetCounts::badMessages, 1},
        {"JSON nested 100,000 deep", kJsonTopic,
         std::string(100'000, '[') + std::string(100'000, ']'), &FleetCounts::badMessages, 1},
        {"a name that is not UTF-8", kJsonTopic,
         kId + "\"rssi\":-60,\"name\":\"K\xFC"
               "che\"}",
         &FleetCounts::badMessages, 1},
        {"a gateway name of 300 bytes", "fleet/" + std::string(300, 'g') + "/BTtoMQTT/X",
         kId + R"("rssi":-60})", &FleetCounts::badMessages, 1},
        {"an empty gateway name", "fleet//BTtoMQTT/X", kId + R"("rssi":-60})",
         &FleetCounts::badMessages, 1},
        {"an RSSI of 1000 beside a sound report", kRawTopic,
         BatchOf({WithHeader(header + "1000|0"), HeardNow("scanner", 0x21)}),
         &FleetCounts::reportsRefused, 1},
        {"an RSSI that is no number", kRawTopic, BatchOf({WithHeader(header + "abc|0")}),
         &FleetCounts::reportsRefused, 1},
        {"an advert of 9999 bytes", kRawTopic, BatchOf({WithHeader(header + "-60|9999")}),
         &FleetCounts::reportsRefused, 1},
        {"a report of 1970", kRawTopic, BatchOf({WithHeader(header + "-60|0", 0)}),
         &FleetCounts::reportsRefused, 1},
        {"a report of the year 292277", kRawTopic,
         BatchOf({WithHeader(header + "-60|0", INT64_MAX)}), &FleetCounts::reportsRefused, 1},
        {"a report before 1970", kRawTopic, BatchOf({WithHeader(header + "-60|0", INT64_MIN)}),
         &FleetCounts::reportsRefused, 1},
        {"a scanner name that is not UTF-8", kRawTopic,
         BatchOf({WithHeader(header + "-60|0", NowUs(), "hidraw\xFF")}),
         &FleetCounts::reportsRefused, 1},
        {"a scanner name with a line break", kRawTopic,
         BatchOf({WithHeader(header + "-60|0", NowUs(), "hid\nraw")}), &FleetCounts::reportsRefused,
         1},
        {"a batch cut short", kRawTopic, cut, &FleetCounts::badMessages, 1},
        {"a batch past 64 KiB", kRawTopic, oversized, &FleetCounts::badMessages, 1},
        {"a batch naming 65,535 scanners", kRawTopic, BatchNamingTheMostSources(),
         &FleetCounts::badMessages, 1},
        {"a batch naming 300 scanners", "fleet/many/quorrel/reports", BatchNaming(300),
         &FleetCounts::reportsBeyondSources, 300 - FleetOptions{}.mostSourcesPerGateway},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The snapshot must come before Send, and the second one after Probe: the probe's report
        // is published after the hostile message, so once it is in the table the hostile message
        // has been read and counted.
        const FleetCounts before = fleet.Counts();
        fleet.Send(c.topic, c.payload);
        ASSERT_TRUE(fleet.Probe());
        FleetCounts expected = before;
        // Only the case's own counter moves in the expectation. All the refusal counters are
        // compared below, so a message counted twice or under the wrong heading fails as well.
        expected.*c.counted += c.by;
        const FleetCounts after = fleet.Counts();
        EXPECT_EQ(after.reportsRefused, expected.reportsRefused);
        EXPECT_EQ(after.badMessages, expected.badMessages);
        EXPECT_EQ(after.reportsBeyondSources, expected.reportsBeyondSources);
        EXPECT_EQ(after.messagesBeyondGateways, expected.messagesBeyondGateways);
        EXPECT_EQ(after.eventsDropped, 0u);
        // Checked after each case rather than once at the end, so that a bad record is reported
        // under the case that caused it.
        fleet.ExpectSound();
    }
    // The sound report beside the impossible one was taken, and the 64 scanners that fit.
    EXPECT_EQ(CountsByAddress(fleet.console->table)[HeardAddress(0x21)], 1);
    // BatchNaming gave all 300 reports this one address. Probes use last bytes from 0x80 up, so
    // they add nothing to this count or to the one for 0x21.
    EXPECT_EQ(CountsByAddress(fleet.console->table)[HeardAddress(0x30)],
              int64_t(FleetOptions{}.mostSourcesPerGateway));
    // Both the JSON cases and the WithHeader cases use this address, so one accepted report from
    // any of them would show up here.
    EXPECT_EQ(CountsByAddress(fleet.console->table).count("DE:AD:00:00:00:01"), 0u);
    // Each kind of refusal is logged once per gateway, then only counted.
    const RecordingFrontend& log = fleet.console->frontend;
    // Three cases send a bad "rssi" from this gateway, yet a single line is expected.
    EXPECT_EQ(log.CountLogged("gateway hostile: a BTtoMQTT message refused: \"rssi\""), 1u);
    // The long name, the deep nesting and the name that is not UTF-8 share this line. The cases
    // with an empty or a 300-byte gateway name are not published under "hostile".
    EXPECT_EQ(log.CountLogged("gateway hostile: a BTtoMQTT message could not be read"), 1u);
    EXPECT_EQ(log.CountLogged("gateway hostile-raw: a report refused: its RSSI 1000"), 1u);
    EXPECT_EQ(log.CountLogged("gateway hostile-raw: raw reports could not be read"), 1u);
    EXPECT_EQ(log.CountLogged("gateway many names more than 64 scanners"), 1u);
    const std::string shown = FleetDropsText(fleet.Counts());
    EXPECT_NE(shown.find("reports refused: impossible values"), std::string::npos) << shown;
    EXPECT_NE(shown.find("messages refused: unreadable"), std::string::npos) << shown;
}

// Sends one MQTT 3.1.1 PUBLISH with whatever topic bytes, as a client that checks nothing
// would, and tells whether the broker then closed the connection.
bool BrokerClosesAfterPublishing(int port, const std::string& topic) {
    // Builds a packet from its type byte, the body's length and the body. The length goes out
    // seven bits at a time, lowest first, with the top bit set while more follows: 200 becomes
    // 0xC8 0x01.
    auto withLength = [](uint8_t type, const std::string& body) {
        std::string packet(1, char(type));
        size_t length = body.size();
        // The body of the loop runs at least once because a length of zero still takes one byte.
        do {
            uint8_t byte = length % 128;
            length /= 128;
            packet += char(length > 0 ? byte | 0x80 : byte);
        } while (length > 0);
        return packet + body;
    };
    // MQTT strings carry their length in front as two bytes, high byte first, so `s` may hold at
    // most 65,535 bytes.
    auto text = [](const std::string& s) {
        return std::string{char(s.size() >> 8), char(s.size() & 0xFF)} + s;
    };
    // CONNECT with protocol level 4, a clean session and a keep-alive of 60 seconds. The explicit
    // size of 4 is needed because the literal contains a zero byte, where the string would
    // otherwise end.
    const std::string hello =
        withLength(0x10, text("MQTT") + std::string("\x04\x02\x00\x3C", 4) + text("raw-client"));
    // Type 0x30 is a PUBLISH at QoS 0, so no packet id stands between topic and payload and the
    // broker sends no acknowledgement. Whether it closes the connection is the only answer to look
    // for.
    const std::string publish = withLength(0x30, text(topic) + "{\"id\":\"DE:AD:00:00:00:02\"}");
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{5, 0};
    // Without this limit, recv would wait on a broker that accepts the topic and keeps the
    // connection open.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    bool closed = false;
    // The PUBLISH follows at once, without waiting for the reply to CONNECT. A failed connect or
    // an incomplete send leaves `closed` false.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, hello.data(), hello.size(), 0) == ssize_t(hello.size()) &&
        send(fd, publish.data(), publish.size(), 0) == ssize_t(publish.size())) {
        char buffer[64];
        ssize_t got;
        // Reads past whatever the broker sends first, such as its reply to CONNECT, until recv
        // returns 0 for an orderly close or -1 for a timeout or error. Only the 0 counts as
        // closed.
        while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        }
        closed = got == 0;
    }
    close(fd);
    return closed;
}

// A topic that is not UTF-8 text never reaches the console: mosquitto checks topics as MQTT
// asks and drops the client that sends one (the console's own check, GatewayNameProblem,
// stands for brokers that do not).
TEST(FleetHostile, ATopicThatIsNoTextIsStoppedAtTheBroker) {
    HostileFleet fleet;
    ASSERT_TRUE(fleet.Probe());
    const FleetCounts before = fleet.Counts();
    // The first name is split into two literals because the "c" would otherwise be read as another
    // hex digit of the \xFC escape.
    for (const std::string gateway : {"K\xFC"
                                      "che",
                                      "bad\x01", "del\x7F"}) {
        SCOPED_TRACE(gateway);
        // The bad topic travels over a connection of its own, so the broker closing it does not
        // affect the publisher that Probe uses next.
        EXPECT_TRUE(BrokerClosesAfterPublishing(fleet.broker.port(),
                                                "fleet/" + gateway + "/BTtoMQTT/DEAD00000002"));
        ASSERT_TRUE(fleet.Probe());
    }
    // The console counts a bad gateway name in badMessages, so an unchanged count shows that the
    // broker stopped these messages before they reached it.
    EXPECT_EQ(fleet.Counts().badMessages, before.badMessages);
    EXPECT_EQ(fleet.console->source.feeder().gateways().count("K\xFC"
                                                              "che"),
              0u);
    fleet.ExpectSound();
}

}  // namespace
}  // namespace quorrel::testing
