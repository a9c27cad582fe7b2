// SPDX-License-Identifier: GPL-3.0-or-later
// The window with --mqtt against a broker of the test's own: the status bar's publishing
// label follows the link, and without --mqtt the status bar has no such label.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStatusBar>

#include "app/main_window.h"
#include "app/quorrel_application.h"
#include "app/tests/window_under_test.h"
#include "app/window_assembly.h"
#include "app/window_publishing.h"
#include "app/window_widgets.h"
#include "publish/testing/test_broker.h"
#include "publish/testing/test_subscriber.h"
#include "publish/tests/publish_test_support.h"

namespace quorrel {
namespace {

using testing::SpinUntil;

TEST(WindowPublishing, StatusLabelFollowsTheBroker) {
    testing::TestBroker broker(testing::BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    SightingTable table;
    SystemClock clock;
    PublishOptions options;
    options.broker = {false, "127.0.0.1", broker.port()};
    options.gateway = "window";
    CompleteDefaults(options);
    quorrel::testing::WindowUnderTest form(table, clock);
    new WindowPublishing(form, options);
    auto* label = quorrel::WidgetsOf(form).StatusBar1->findChild<QLabel*>("publishStatus");
    ASSERT_NE(label, nullptr);
    const QString broker_ = QString("MQTT 127.0.0.1:%1 ").arg(broker.port());
    EXPECT_TRUE(SpinUntil([&] {
        return label->text() == broker_ + "connected, 0 queued, 0 dropped";
    })) << label->text().toStdString();
    broker.Stop();
    EXPECT_TRUE(SpinUntil([&] { return label->text().contains("disconnected"); }))
        << label->text().toStdString();
    EXPECT_FALSE(label->toolTip().isEmpty());
    // The problem also reaches the log, whose latest line the status bar shows on its left.
    EXPECT_TRUE(quorrel::WidgetsOf(form).StatusBar1->currentMessage().startsWith(
        "MQTT: lost the connection"))
        << quorrel::WidgetsOf(form).StatusBar1->currentMessage().toStdString();
}

// The window publishes its figures as a gateway does, retained on its own status topic.
TEST(WindowPublishing, TheWindowsStatusIsRetainedOnItsOwnTopic) {
    testing::TestBroker broker(testing::BrokerSetup{});
    ASSERT_TRUE(broker.Start()) << broker.error();
    SightingTable table;
    SystemClock clock;
    quorrel::testing::WindowUnderTest form(table, clock);
    PipelineOptions options;
    options.publish = true;
    options.publishing.broker.host = "127.0.0.1";
    options.publishing.broker.port = broker.port();
    options.publishing.gateway = "window";
    CompleteDefaults(options.publishing);
    AssembleWindow(form, options, WindowHistory{false, {}}, CaptureOptions{false, {}});
    const std::string topic = "home/window/quorrel/status";
    testing::TestSubscriber::Setup setup;
    setup.port = broker.port();
    setup.topicFilter = topic;
    testing::TestSubscriber live(setup);
    ASSERT_TRUE(live.Connect());
    ASSERT_TRUE(SpinUntil([&] { return !live.On(topic).empty(); }));
    // One that comes later gets it from the broker at once.
    testing::TestSubscriber later(setup);
    ASSERT_TRUE(later.Connect());
    ASSERT_TRUE(SpinUntil([&] { return !later.On(topic).empty(); }));
    const testing::ReceivedMessage status = later.On(topic)[0];
    EXPECT_TRUE(status.retained);
    const QJsonObject json =
        QJsonDocument::fromJson(QByteArray::fromStdString(status.payload)).object();
    EXPECT_TRUE(json.contains("uptime") && json.contains("rss") && json.contains("queues"))
        << status.payload;
    EXPECT_TRUE(json["queues"].toObject().contains("mqtt")) << status.payload;
}

TEST(WindowPublishing, WithoutMqttTheStatusBarIsAsDesigned) {
    SightingTable table;
    SystemClock clock;
    quorrel::testing::WindowUnderTest form(table, clock);
    EXPECT_EQ(quorrel::WidgetsOf(form).StatusBar1->findChild<QLabel*>("publishStatus"), nullptr);
}

}  // namespace
}  // namespace quorrel

int main(int argc, char** argv) {
    // Listing the tests at build time runs this too, without the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuorrelApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
