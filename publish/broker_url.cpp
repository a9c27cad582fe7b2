// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/broker_url.h"

#include <QUrl>

namespace quorrel {

namespace {

// Splits a broker URL into its parts and turns the parts back into text for messages.
// ParseBrokerUrl returns the first problem it meets and fills the address only near its end, so
// the address may be used only after an empty result.
constexpr int kPlainPort = 1883;
constexpr int kTlsPort = 8883;

}  // namespace

std::string ParseBrokerUrl(const std::string& url, BrokerAddress& address) {
    QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return "\"" + url + "\" is not a broker URL such as mqtt://host:1883";
    const QString scheme = parsed.scheme().toLower();
    if (scheme != "mqtt" && scheme != "mqtts")
        return "the broker URL must begin with mqtt:// or mqtts://";
    if (!parsed.password().isEmpty())
        return "a password does not belong in the broker URL; give it in a file "
               "(--mqtt-password-file) or in QUORREL_MQTT_PASSWORD";
    if (!(parsed.path().isEmpty() || parsed.path() == "/") || parsed.hasQuery() ||
        parsed.hasFragment())
        return "the broker URL has only a host and a port: " + url;
    address.tls = scheme == "mqtts";
    address.host = parsed.host().toStdString();
    address.port = parsed.port(address.tls ? kTlsPort : kPlainPort);
    if (address.port <= 0)
        return "bad port in the broker URL " + url;
    address.username = parsed.userName().toStdString();
    return {};
}

std::string BrokerText(const BrokerAddress& address) {
    // QUrl gives an IPv6 host without its brackets, so a colon marks one: ::1 with port 1883
    // becomes [::1]:1883.
    bool ipv6 = address.host.find(':') != std::string::npos;
    std::string host = ipv6 ? "[" + address.host + "]" : address.host;
    return host + ":" + std::to_string(address.port);
}

}  // namespace quorrel
