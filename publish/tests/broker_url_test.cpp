// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/broker_url.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

TEST(BrokerUrl, Accepted) {
    struct Case {
        const char* url;
        bool tls;
        const char* host;
        int port;
        const char* user;
    };
    const Case cases[] = {
        {"mqtt://broker.lan", false, "broker.lan", 1883, ""},
        {"mqtts://broker.lan", true, "broker.lan", 8883, ""},
        {"mqtt://127.0.0.1:1884/", false, "127.0.0.1", 1884, ""},
        {"MQTTS://gw@[::1]:8884", true, "::1", 8884, "gw"},
    };
    for (const Case& c : cases) {
        BrokerAddress address;
        EXPECT_EQ(ParseBrokerUrl(c.url, address), "") << c.url;
        EXPECT_EQ(address.tls, c.tls) << c.url;
        EXPECT_EQ(address.host, c.host) << c.url;
        EXPECT_EQ(address.port, c.port) << c.url;
        EXPECT_EQ(address.username, c.user) << c.url;
    }
    BrokerAddress v6{true, "::1", 8884};
    EXPECT_EQ(BrokerText(v6), "[::1]:8884");
}

TEST(BrokerUrl, Refused) {
    struct Case {
        const char* url;
        const char* mentions;
    };
    const Case cases[] = {
        {"broker.lan:1883", "mqtt://"},
        {"http://broker.lan", "mqtt://"},
        {"mqtt://", "not a broker URL"},
        {"mqtt://user:secret@broker.lan", "password"},
        {"mqtt://broker.lan/topic", "only a host"},
        {"mqtt://broker.lan:99999", "not a broker URL"},
    };
    for (const Case& c : cases) {
        BrokerAddress address;
        std::string error = ParseBrokerUrl(c.url, address);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.url << ": " << error;
        // The password itself never appears in the message.
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace quorrel
