// SPDX-License-Identifier: GPL-3.0-or-later
// What the broker tests share: reports to publish, options for a test broker, and waiting
// while the main thread's event loop runs (the publisher's signals arrive through it).
#pragma once

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "decode/wall_clock.h"
#include "publish/advertiser_report.h"
#include "publish/publish_options.h"
#include "publish/testing/ad_fields_of_block.h"

namespace quorrel::testing {

inline bool SpinUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline void SpinFor(int ms) {
    SpinUntil([] { return false; }, ms);
}

// An address per number: "00:00:00:00:HH:LL".
inline std::string NumberedAddress(int n) {
    char text[18];
    std::snprintf(text, sizeof text, "00:00:00:00:%02X:%02X", (n >> 8) & 0xFF, n & 0xFF);
    return text;
}

inline AdvertiserReport PlainReport(const std::string& address, int rssi, int64_t arrivalUs,
                                    const std::string& advData = "\x02\x01\x06") {
    AdvertiserReport report;
    report.address = address;
    report.rssi = rssi;
    report.arrivalUs = arrivalUs;
    report.advData = advData;
    report.fields = AdFieldsOfBlock(advData);
    report.count = 1;
    report.scanner = "test scanner";
    return report;
}

inline PublishOptions LocalOptions(int port, const std::string& gateway = "testgw") {
    PublishOptions options;
    options.broker.host = "127.0.0.1";
    options.broker.port = port;
    options.gateway = gateway;
    CompleteDefaults(options);
    return options;
}

}  // namespace quorrel::testing
