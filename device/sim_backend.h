// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated HID devices in this process: scanners that hear a made-up scene and answer the
// counter commands, and, for tests, devices that are no scanner or have odd capabilities.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/hid_backend.h"
#include "device/scanner_ids.h"
#include "device/sim_scene.h"

namespace quorrel {

struct SimDeviceConfig {
    std::string path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    HidCaps caps;
    bool scanner = false;    // sends scan reports and answers the counter commands
    bool accessible = true;  // can be opened for reading and writing
    double reportsPerSecond = 0;
    SceneOptions scene;
    uint32_t version = 0x0105;
};

// Scanner number `index` (its path and scene seed follow from it).
SimDeviceConfig SimScannerConfig(int index, double reportsPerSecond = 20, int advertisers = 8);
// A HID mouse: another vendor, no output report.
SimDeviceConfig SimMouseConfig(int index = 0);

// What one simulated device has seen and done so far.
struct SimDeviceStats {
    uint64_t sent = 0;     // scan reports sent, dropped ones included
    uint64_t dropped = 0;  // sent while the reader was more than a kernel queue behind
    uint32_t counter = 0;  // reports since the last reset command
    std::vector<std::vector<uint8_t>> writes;  // every output report written, as written
};

class SimBackend : public HidBackend {
public:
    SimBackend();
    ~SimBackend() override;

    // Plugging and unplugging are made on the GUI thread, like the system's notices.
    void Plug(const SimDeviceConfig& config);
    void Unplug(const std::string& path);
    // Every scanner stops sending new scan reports (replies still come).
    void StopSending();
    // The device stays plugged in but goes silent: no more scan reports, and commands are
    // taken without a reply.
    void Stall(const std::string& path);
    // The device sends `report` (the bytes after the report ID) as its next input report,
    // whatever its length; the reader's buffer cuts it as a real read would.
    void Inject(const std::string& path, std::vector<uint8_t> report);
    // Also for a device that has been unplugged since.
    SimDeviceStats Stats(const std::string& path) const;
    std::vector<std::string> Paths() const;

    std::vector<HidDeviceInfo> Scan() override;
    std::unique_ptr<HidPort> Open(const HidDeviceInfo& info) override;
    void Watch(std::function<void()> onChange) override;
    int CoalesceMs() const override { return 0; }

    struct State;

private:
    std::vector<std::shared_ptr<State>> devices_;
    std::vector<std::shared_ptr<State>> retired_;  // unplugged; kept for their figures
    std::function<void()> onChange_;
    uint64_t plugs_ = 0;
};

}  // namespace quorrel
