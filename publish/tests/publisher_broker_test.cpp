// SPDX-License-Identifier: GPL-3.0-or-later
// The publisher against a real mosquitto broker of the test's own, watched by a subscriber of
// the test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <memory>
#include <set>

#include "decode/wall_clock.h"
#include "publish/advertiser_message.h"
#include "publish/publisher.h"
#include "publish/testing/test_broker.h"
#include "publish/testing/test_certificates.h"
#include "publish/testing/test_subscriber.h"
#include "publish_test_support.h"

extern char** environ;

namespace quorrel::testing {
namespace {

constexpr int64_t kSecond = 1'000'000;

QJsonObject Json(const std::string& payload) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}

// Starts a publisher and keeps its log lines.
struct RunningPublisher {
    explicit RunningPublisher(const PublishOptions& options) : publisher(options) {
        QObject::connect(&publisher, &Publisher::LogMessage,
                         [this](const QString& text) { log << text; });
        publisher.Start();
    }
    bool WaitConnected(int timeoutMs = 10000) {
        return SpinUntil([&] { return publisher.Status().state == LinkState::kConnected; },
                         timeoutMs);
    }
    Publisher publisher;
    QStringList log;
};

class PublisherBrokerTest : public ::testing::Test {
protected:
    void StartBroker(const BrokerSetup& setup = {}) {
        broker = std::make_unique<TestBroker>(setup);
        ASSERT_TRUE(broker->Start()) << broker->error();
    }
    void Subscribe(const std::string& filter = "#", const std::string& persistentId = "") {
        TestSubscriber::Setup setup;
        setup.port = broker->port();
        setup.topicFilter = filter;
        setup.clientId = persistentId;
        setup.cleanSession = persistentId.empty();
        subscriber = std::make_unique<TestSubscriber>(setup);
        ASSERT_TRUE(subscriber->Connect());
    }

    std::unique_ptr<TestBroker> broker;
    std::unique_ptr<TestSubscriber> subscriber;
};

TEST_F(PublisherBrokerTest, TopicsJsonAndGatewayState) {
    StartBroker();
    Subscribe();
    PublishOptions options = LocalOptions(broker->port(), "kitchen");
    options.discoveryPrefix = "homeassistant";
    {
        RunningPublisher running(options);
        ASSERT_TRUE(running.WaitConnected());
        // An iBeacon with a name and an Eddystone-like service data structure.
        std::string adv(
            "\x1A\xFF\x4C\x00\x02\x15\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE"
            "\xFF\x00\x01\x00\x02\xC5\x05\x09Tag1",
            33);
        AdvertiserReport report = PlainReport("6B:CD:FE:4D:AB:10", -75, NowUs(), adv);
        report.count = 3;
        report.remark =
            "[IBEACON] UUID:00112233-4455-6677-8899aabbccddeeff MAJOR:1 MINOR:2 "
            "TX POWER:-59 ";
        running.publisher.Submit(report);
        ASSERT_TRUE(subscriber->WaitForCount("home/kitchen/BTtoMQTT/6BCDFE4DAB10", 1));
        ASSERT_TRUE(subscriber->WaitForCount(
            "homeassistant/sensor/quorrel_kitchen/6BCDFE4DAB10_rssi/config", 1));

        QJsonObject json = Json(subscriber->On("home/kitchen/BTtoMQTT/6BCDFE4DAB10")[0].payload);
        EXPECT_EQ(json["id"].toString(), "6B:CD:FE:4D:AB:10");
        EXPECT_EQ(json["rssi"].toInt(), -75);
        EXPECT_EQ(json["name"].toString(), "Tag1");
        EXPECT_EQ(json["manufacturerdata"].toString().left(8), "4c000215");
        EXPECT_EQ(json["uuid"].toString(), "00112233-4455-6677-8899-aabbccddeeff");
        EXPECT_EQ(json["major"].toInt(), 1);
        EXPECT_EQ(json["minor"].toInt(), 2);
        EXPECT_EQ(json["txpower"].toInt(), -59);
        EXPECT_EQ(json["distance"].toDouble(), 10.0);
        EXPECT_EQ(json["count"].toInt(), 3);
        EXPECT_EQ(json["remark"].toString().toStdString(), report.remark);
        EXPECT_EQ(json["scanner"].toString(), "test scanner");
        auto config =
            subscriber->On("homeassistant/sensor/quorrel_kitchen/6BCDFE4DAB10_rssi/config");
        QJsonObject discovery = Json(config[0].payload);
        EXPECT_EQ(discovery["device"].toObject()["name"].toString(), "Tag1");
        // Home Assistant reads the sensor's attributes from the advertiser's own messages.
        EXPECT_EQ(discovery["state_topic"].toString(), "home/kitchen/BTtoMQTT/6BCDFE4DAB10");
        EXPECT_EQ(discovery["json_attributes_topic"].toString(),
                  "home/kitchen/BTtoMQTT/6BCDFE4DAB10");
        auto state = subscriber->On("home/kitchen/LWT");
        ASSERT_FALSE(state.empty());
        EXPECT_EQ(state[0].payload, "online");
        EXPECT_EQ(running.publisher.Status().queued, 0u);
    }
    // Closing says goodbye with a retained offline.
    ASSERT_TRUE(subscriber->WaitForCount("home/kitchen/LWT", 2));
    EXPECT_EQ(subscriber->On("home/kitchen/LWT")[1].payload, "offline");
    TestSubscriber::Setup late{broker->port(), "home/kitchen/LWT"};
    TestSubscriber lateSubscriber(late);
    ASSERT_TRUE(lateSubscriber.Connect());
    ASSERT_TRUE(lateSubscriber.WaitForCount("home/kitchen/LWT", 1));
    EXPECT_TRUE(lateSubscriber.On("home/kitchen/LWT")[0].retained);
    EXPECT_EQ(lateSubscriber.On("home/kitchen/LWT")[0].payload, "offline");
}

TEST_F(PublisherBrokerTest, MqttFiveAndQosZero) {
    StartBroker();
    Subscribe("home/v5gw/#");
    PublishOptions options = LocalOptions(broker->port(), "v5gw");
    options.protocol = MqttProtocol::kV5;
    options.qos = 0;
    RunningPublisher running(options);
    ASSERT_TRUE(running.WaitConnected());
    running.publisher.Submit(PlainReport("DD:00:00:00:00:01", -50, NowUs()));
    EXPECT_TRUE(subscriber->WaitForCount("home/v5gw/BTtoMQTT/DD0000000001", 1));
    EXPECT_TRUE(SpinUntil([&] { return running.publisher.Status().sent == 1; }));
}

TEST_F(PublisherBrokerTest, ThrottlesAScriptedSequenceAndReportsTheAway) {
    StartBroker();
    Subscribe("home/testgw/BTtoMQTT/#");
    PublishOptions options = LocalOptions(broker->port());
    options.throttle.awayUs = 2 * kSecond;
    RunningPublisher running(options);
    ASSERT_TRUE(running.WaitConnected());
    // Times in the script are offsets from now; the away sweep reads the clock.
    const int64_t start = NowUs();
    struct Step {
        int64_t second;
        int rssi;
    };
    const Step script[] = {{0, -60},  {1, -62},  {2, -75},  {3, -74}, {14, -73},
                           {15, -73}, {20, -73}, {75, -73}, {76, -60}};
    for (const Step& step : script)
        running.publisher.Submit(PlainReport("AA:00:00:00:00:01", step.rssi,
                                             start + step.second * kSecond - 80 * kSecond));
    const std::string topic = "home/testgw/BTtoMQTT/AA0000000001";
    // new, rssi (-75), interval (-73 after 12 s), heartbeat (75), rssi (-60), then offline.
    ASSERT_TRUE(subscriber->WaitForCount(topic, 6)) << subscriber->On(topic).size();
    std::vector<int> rssis;
    for (const ReceivedMessage& message : subscriber->On(topic))
        rssis.push_back(Json(message.payload)["rssi"].toInt(0));
    EXPECT_EQ(rssis, (std::vector<int>{-60, -75, -73, -73, -60, 0}));
    EXPECT_EQ(Json(subscriber->On(topic)[5].payload)["state"].toString(), "offline");
    EXPECT_TRUE(SpinUntil([&] { return running.publisher.Status().throttled == 4; }));
}

// The two bounds of the publishing side, each reached: the intake the feed's side hands
// reports through (beyond it a report is refused and counted, never waited for), and the
// topics of once-per-connection messages remembered (beyond it they are forgotten at once,
// so that a config goes out again).
TEST_F(PublisherBrokerTest, TheIntakeAndTheOnceTopicsHaveBoundsThatHold) {
    StartBroker();
    Subscribe("home/#");
    PublishOptions options = LocalOptions(broker->port());
    options.intakeLimit = 8;
    options.onceTopicsLimit = 3;
    RunningPublisher running(options);
    ASSERT_TRUE(running.WaitConnected());

    // Handed over faster than the publishing thread wakes: most are refused at the bound.
    int refused = 0;
    for (int n = 0; n < 5000; ++n)
        refused += running.publisher.Submit(PlainReport(NumberedAddress(n), -50, NowUs())) ? 0 : 1;
    EXPECT_GT(refused, 0);
    EXPECT_EQ(running.publisher.Status().reportsDropped, uint64_t(refused));
    EXPECT_EQ(running.publisher.Status().intakeBound, 8u);

    // Three topics are remembered: each repeated config is held back, until a fourth topic
    // makes the publisher forget them and the first goes out again.
    auto once = [&](int topic) {
        while (!running.publisher.SubmitMessage(
            {"home/once/" + std::to_string(topic), "config", true, 1}, true))
            QCoreApplication::processEvents();
    };
    for (int topic : {0, 1, 2, 0, 1, 2})
        once(topic);
    ASSERT_TRUE(subscriber->WaitForCount("home/once/2", 1));
    once(3);
    once(0);
    ASSERT_TRUE(subscriber->WaitForCount("home/once/3", 1));
    EXPECT_TRUE(subscriber->WaitForCount("home/once/0", 2));
    EXPECT_EQ(subscriber->On("home/once/1").size(), 1u);
}

TEST_F(PublisherBrokerTest, WillIsOfflineWhenTheGatewayIsKilled) {
    StartBroker();
    Subscribe("home/willgw/#");
    std::string port = std::to_string(broker->port());
    const char* argv[] = {QUORREL_PUBLISH_TEST_CLIENT, port.c_str(), "willgw", nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    ASSERT_TRUE(subscriber->WaitForCount("home/willgw/BTtoMQTT/112233445566", 1));
    ASSERT_EQ(subscriber->On("home/willgw/LWT").at(0).payload, "online");
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(subscriber->WaitForCount("home/willgw/LWT", 2));
    EXPECT_EQ(subscriber->On("home/willgw/LWT")[1].payload, "offline");
}

TEST_F(PublisherBrokerTest, QueueOutlivesABrokerRestartWithinItsBound) {
    BrokerSetup setup;
    setup.persistence = true;
    StartBroker(setup);
    // A kept session at a persistent broker: the subscriber misses nothing while it restarts.
    Subscribe("home/testgw/BTtoMQTT/#", "quorrel-test-counter");
    PublishOptions options = LocalOptions(broker->port());
    options.queueLimit = 50;
    RunningPublisher running(options);
    ASSERT_TRUE(running.WaitConnected());
    auto publishNumbered = [&](int from, int to) {
        for (int n = from; n < to; ++n)
            running.publisher.Submit(PlainReport(NumberedAddress(n), -50, NowUs()));
    };
    auto topicsIn = [](const std::vector<ReceivedMessage>& messages) {
        std::set<std::string> topics;
        for (const ReceivedMessage& message : messages)
            topics.insert(message.topic);
        return topics;
    };
    auto topicOf = [&](int n) { return AdvertiserTopic(options, NumberedAddress(n)); };

    // Within the bound: all 30 wait for the broker, and all arrive.
    broker->Stop();
    ASSERT_TRUE(
        SpinUntil([&] { return running.publisher.Status().state != LinkState::kConnected; }));
    publishNumbered(0, 30);
    ASSERT_TRUE(SpinUntil([&] { return running.publisher.Status().queued == 30; }));
    ASSERT_TRUE(broker->Start());
    ASSERT_TRUE(subscriber->WaitFor([&](auto& all) { return topicsIn(all).size() == 30; }, 30000));
    EXPECT_EQ(running.publisher.Status().dropped, 0u);

    // Beyond it: 80 more, of which the oldest 30 are dropped and counted.
    broker->Stop();
    ASSERT_TRUE(
        SpinUntil([&] { return running.publisher.Status().state != LinkState::kConnected; }));
    publishNumbered(100, 180);
    ASSERT_TRUE(SpinUntil([&] { return running.publisher.Status().dropped == 30; }));
    EXPECT_EQ(running.publisher.Status().queued, 50u);
    ASSERT_TRUE(broker->Start());
    ASSERT_TRUE(subscriber->WaitFor([&](auto& all) { return topicsIn(all).size() == 80; }, 30000));
    std::set<std::string> topics = topicsIn(subscriber->All());
    EXPECT_EQ(topics.count(topicOf(129)), 0u);
    EXPECT_EQ(topics.count(topicOf(130)), 1u);
    EXPECT_EQ(topics.count(topicOf(179)), 1u);
    EXPECT_TRUE(SpinUntil([&] { return running.publisher.Status().queued == 0; }));
}

TEST_F(PublisherBrokerTest, RefusedLoginGivesOneMessageAndKeepsWaiting) {
    BrokerSetup setup;
    setup.username = "gateway";
    setup.password = "right horse battery";
    StartBroker(setup);
    PublishOptions options = LocalOptions(broker->port());
    options.username = "gateway";
    options.password = "wrong staple";
    RunningPublisher running(options);
    ASSERT_TRUE(SpinUntil([&] { return !running.log.isEmpty(); }));
    // Several attempts fit in these seconds; the log still holds one line.
    SpinFor(3500);
    ASSERT_EQ(running.log.size(), 1) << running.log.join("\n").toStdString();
    EXPECT_TRUE(running.log[0].contains("refused")) << running.log[0].toStdString();
    EXPECT_FALSE(running.log[0].contains("staple"));
    PublishStatus status = running.publisher.Status();
    EXPECT_NE(status.state, LinkState::kConnected);
    EXPECT_NE(status.problem.find("refused"), std::string::npos);

    options.password = setup.password;
    RunningPublisher right(options);
    EXPECT_TRUE(right.WaitConnected());
}

TEST_F(PublisherBrokerTest, TlsWithCertificatesMadeForTheTest) {
    std::string dir = MakeTempDirectory("certs");
    TestCertificates certificates;
    ASSERT_TRUE(MakeTestCertificates(dir, certificates));
    BrokerSetup setup;
    setup.tls = true;
    setup.caFile = certificates.caFile;
    setup.certFile = certificates.serverCert;
    setup.keyFile = certificates.serverKey;
    StartBroker(setup);
    Subscribe("home/+/BTtoMQTT/#");

    struct Case {
        const char* what;
        std::string caFile;
        bool clientCertificate;
        const char* problem;  // empty: publishes
    };
    const Case cases[] = {
        {"trusted both ways", certificates.caFile, true, ""},
        {"server signed by an unknown authority", certificates.otherCaFile, true,
         "certificate verify failed"},
        {"no client certificate", certificates.caFile, false, "client certificate"},
    };
    int n = 0;
    for (const Case& c : cases) {
        PublishOptions options = LocalOptions(broker->tlsPort(), "tls" + std::to_string(n++));
        options.broker.tls = true;
        options.caFile = c.caFile;
        if (c.clientCertificate) {
            options.certFile = certificates.clientCert;
            options.keyFile = certificates.clientKey;
        }
        RunningPublisher running(options);
        running.publisher.Submit(PlainReport("CC:00:00:00:00:01", -50, NowUs()));
        std::string topic = AdvertiserTopic(options, "CC:00:00:00:00:01");
        if (std::string(c.problem).empty()) {
            EXPECT_TRUE(subscriber->WaitForCount(topic, 1)) << c.what;
            continue;
        }
        ASSERT_TRUE(SpinUntil([&] { return !running.log.isEmpty(); })) << c.what;
        EXPECT_TRUE(running.log[0].contains(c.problem))
            << c.what << ": " << running.log[0].toStdString();
        EXPECT_TRUE(subscriber->On(topic).empty()) << c.what;
    }
    RemoveTree(dir);
}

}  // namespace
}  // namespace quorrel::testing
