// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli scan --mqtt as a headless gateway: simulated scanners published to a mosquitto
// broker of the test's own, watched by a subscriber of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "publish/testing/test_broker.h"
#include "publish/testing/test_subscriber.h"

namespace quorrel::testing {
namespace {

struct ScanRun {
    int status = -1;
    std::string errors;  // publishing speaks on the error stream only
};

// Runs quorrel-cli scan with `arguments` (shell words) and an environment prefix.
ScanRun RunScan(const std::string& arguments, const std::string& environment = "") {
    std::string command = "env LC_ALL=C " + environment + " " + QUORREL_CLI + " scan " + arguments +
                          " 2>&1 >/dev/null";
    ScanRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.errors.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Url(const TestBroker& broker) {
    return "mqtt://127.0.0.1:" + std::to_string(broker.port());
}

TestSubscriber::Setup Subscription(const TestBroker& broker, const std::string& filter) {
    TestSubscriber::Setup setup;
    setup.port = broker.port();
    setup.topicFilter = filter;
    return setup;
}

QJsonObject Json(const std::string& payload) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}

// quorrel-cli scan running beside the test, which waits for it as it goes.
class BackgroundScan {
public:
    explicit BackgroundScan(const std::string& arguments)
        : pipe_(
              popen(("exec " + std::string(QUORREL_CLI) + " scan " + arguments + " >/dev/null 2>&1")
                        .c_str(),
                    "r")) {}
    ~BackgroundScan() { Wait(); }
    int Wait() {
        if (pipe_) {
            const int status = pclose(pipe_);
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pipe_ = nullptr;
        }
        return status_;
    }

private:
    std::FILE* pipe_;
    int status_ = -1;
};

TEST(ScanPublish, SimulatedScannersReachTheBroker) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    TestSubscriber subscriber({broker.port(), "home/clitest/#"});
    ASSERT_TRUE(subscriber.Connect());

    ScanRun run = RunScan("--no-store --simulate=2 --duration 2 --mqtt " + Url(broker) +
                          " --mqtt-gateway clitest");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("connected, 0 queued, 0 dropped"), std::string::npos) << run.errors;
    ASSERT_TRUE(subscriber.WaitForCount("home/clitest/LWT", 2));
    EXPECT_EQ(subscriber.On("home/clitest/LWT")[0].payload, "online");
    EXPECT_EQ(subscriber.On("home/clitest/LWT")[1].payload, "offline");
    // Both scanners' advertisers, each in the gateway convention.
    std::set<std::string> scanners;
    for (const ReceivedMessage& message : subscriber.All()) {
        if (message.topic.find("/BTtoMQTT/") == std::string::npos)
            continue;
        QJsonObject json =
            QJsonDocument::fromJson(QByteArray::fromStdString(message.payload)).object();
        std::string id = json["id"].toString().toStdString();
        std::string level = message.topic.substr(message.topic.rfind('/') + 1);
        id.erase(std::remove(id.begin(), id.end(), ':'), id.end());
        EXPECT_EQ(id, level);
        EXPECT_TRUE(json.contains("rssi") && json.contains("count") && json.contains("distance"));
        scanners.insert(json["scanner"].toString().toStdString());
    }
    EXPECT_EQ(scanners, (std::set<std::string>{"sim:scanner0", "sim:scanner1"}));
}

// A running gateway's figures, retained on a topic of its own: a subscriber that comes later
// gets the latest at once, and they keep coming every interval, the uptime growing.
TEST(ScanPublish, TheGatewaysStatusIsRetainedOnItsOwnTopic) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    const std::string topic = "home/clitest/quorrel/status";
    TestSubscriber live(Subscription(broker, topic));
    ASSERT_TRUE(live.Connect());
    const std::string folder = MakeTempDirectory("status");
    BackgroundScan scan("--simulate=2 --duration 4 --store " + folder + "/history.sqlite --write " +
                        folder + "/scan.pcapng --mqtt " + Url(broker) +
                        " --mqtt-gateway clitest --mqtt-status-interval 1");
    // One as the link connects, one a second later.
    ASSERT_TRUE(live.WaitForCount(topic, 2));

    TestSubscriber later(Subscription(broker, topic));
    ASSERT_TRUE(later.Connect());
    ASSERT_TRUE(later.WaitForCount(topic, 1));
    const ReceivedMessage retained = later.On(topic)[0];
    EXPECT_TRUE(retained.retained);
    const QJsonObject status = Json(retained.payload);
    for (const char* member :
         {"time", "uptime", "reports", "reports_per_s", "advertisers", "records", "rss", "queues"})
        EXPECT_TRUE(status.contains(member)) << member << " in " << retained.payload;
    EXPECT_GT(status["advertisers"].toInt(), 0) << retained.payload;
    // Without --records, a scan keeps no record rows.
    EXPECT_EQ(status["records"].toInt(), 0) << retained.payload;
    EXPECT_GT(status["reports_per_s"].toDouble(), 0) << retained.payload;
    EXPECT_GT(status["rss"].toDouble(), 1e6) << retained.payload;
    EXPECT_FALSE(status.contains("fleet")) << "a gateway is no console";
    const QJsonObject queues = status["queues"].toObject();
    for (const char* name : {"scanners", "history", "capture", "mqtt_intake", "mqtt"}) {
        const QJsonObject queue = queues[name].toObject();
        EXPECT_GT(queue["bound"].toInt(), 0) << name << " in " << retained.payload;
        EXPECT_LE(queue["depth"].toInt(), queue["bound"].toInt()) << name;
        EXPECT_EQ(queue["dropped"].toInt(), 0) << name;
    }
    EXPECT_EQ(queues["mqtt"].toObject()["bound"].toInt(), 20000) << "--mqtt-queue's default";

    const int uptime = status["uptime"].toInt();
    EXPECT_TRUE(later.WaitFor([&](const std::vector<ReceivedMessage>& messages) {
        return Json(messages.back().payload)["uptime"].toInt() > uptime;
    })) << later.All().back().payload;
    EXPECT_EQ(scan.Wait(), 0);
    RemoveTree(folder);
}

TEST(ScanPublish, AnIntervalOfNoneSendsNoStatus) {
    TestBroker broker(BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    TestSubscriber subscriber(Subscription(broker, "home/clitest/#"));
    ASSERT_TRUE(subscriber.Connect());
    ScanRun run = RunScan("--no-store --simulate --duration 1 --mqtt " + Url(broker) +
                          " --mqtt-gateway clitest --mqtt-status-interval 0");
    EXPECT_EQ(run.status, 0) << run.errors;
    ASSERT_TRUE(subscriber.WaitForCount("home/clitest/LWT", 2));
    EXPECT_TRUE(subscriber.On("home/clitest/quorrel/status").empty());
}

TEST(ScanPublish, PasswordFromAFileOrTheEnvironmentNeverTheCommandLine) {
    BrokerSetup setup;
    setup.username = "gw";
    setup.password = "pass phrase";
    TestBroker broker(setup);
    ASSERT_TRUE(broker.Start()) << broker.error();
    std::string passwordFile = broker.directory() + "/gateway-password";
    std::ofstream(passwordFile) << setup.password << "\n";
    ASSERT_EQ(::chmod(passwordFile.c_str(), 0600), 0);
    const std::string common =
        "--no-store --simulate --duration 1 --mqtt " + Url(broker) + " --mqtt-user gw";

    ScanRun fromFile = RunScan(common + " --mqtt-password-file " + passwordFile);
    EXPECT_NE(fromFile.errors.find("connected to"), std::string::npos) << fromFile.errors;
    ScanRun fromEnvironment = RunScan(common, "QUORREL_MQTT_PASSWORD='pass phrase'");
    EXPECT_NE(fromEnvironment.errors.find("connected to"), std::string::npos)
        << fromEnvironment.errors;
    ScanRun wrong = RunScan(common, "QUORREL_MQTT_PASSWORD=nope");
    EXPECT_NE(wrong.errors.find("refused"), std::string::npos) << wrong.errors;
    EXPECT_EQ(wrong.errors.find("nope"), std::string::npos) << wrong.errors;

    ScanRun onCommandLine = RunScan(common + " --mqtt-password secret");
    EXPECT_EQ(onCommandLine.status, 2);
    EXPECT_NE(onCommandLine.errors.find("--mqtt-password-file"), std::string::npos);
}

// A password file that other users can read is refused before anything is scanned or sent,
// with one line that says how to make it private.
TEST(ScanPublish, APasswordFileOthersCanReadIsRefused) {
    const std::string passwordFile = ::testing::TempDir() + "quorrel-open-password";
    std::ofstream(passwordFile) << "pass phrase\n";
    ASSERT_EQ(::chmod(passwordFile.c_str(), 0644), 0);
    ScanRun run =
        RunScan("--no-store --simulate --duration 1 --mqtt mqtt://127.0.0.1:" +
                std::to_string(FreeLocalPort()) + " --mqtt-password-file " + passwordFile);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "quorrel-cli scan: the password file " + passwordFile +
                              " is open to other users (mode 0644); make it private with: chmod "
                              "600 " +
                              passwordFile + "\n");
    std::remove(passwordFile.c_str());
}

TEST(ScanPublish, NoBrokerIsOneMessageAndTheScanStillEnds) {
    int port = FreeLocalPort();
    ScanRun run = RunScan("--no-store --simulate --duration 2 --mqtt mqtt://127.0.0.1:" +
                          std::to_string(port));
    EXPECT_EQ(run.status, 0);
    size_t first = run.errors.find("cannot connect");
    ASSERT_NE(first, std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("cannot connect", first + 1), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace quorrel::testing
