// SPDX-License-Identifier: GPL-3.0-or-later
// The scanners and the adapters sharing one device list, with the real scanner list over
// simulated scanners in the first part.
#include "device/device_list_split.h"

#include <gtest/gtest.h>

#include "device/scanner_list.h"
#include "device/sim_backend.h"
#include "event_loop.h"
#include "fake_window.h"

namespace quorrel {
namespace {

using testing::RunUntil;

const char* const kScanner = "Device VID=0AB6 PID=0165";

class DeviceListSplitTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<SimBackend>();
        sim = backend.get();
        controller = std::make_unique<HidController>(std::move(backend));
        QObject::connect(controller.get(), &HidController::OnDeviceChange, [this] { ++changes; });
        scanners = std::make_unique<ScannerList>(*controller, split.ScannerPart(), window);
        ASSERT_TRUE(RunUntil([&] { return changes >= 1; }));
    }
    void TearDown() override {
        scanners.reset();
        controller.reset();
    }
    void Change(const std::function<void()>& change) {
        int before = changes;
        change();
        ASSERT_TRUE(RunUntil([&] { return changes > before; }));
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < box.Count(); ++i)
            texts.push_back(box.ItemText(i));
        return texts;
    }
    // Sets the adapter part to `texts`, as the adapter list does.
    void ListAdapters(const std::vector<std::string>& texts) {
        split.AdapterPart().Clear();
        for (const std::string& text : texts)
            split.AdapterPart().AddItem(text);
    }

    ListBoxModel box;
    DeviceListSplit split{box};
    testing::FakeWindow window;
    SimBackend* sim = nullptr;
    std::unique_ptr<HidController> controller;
    std::unique_ptr<ScannerList> scanners;
    int changes = 0;
};

TEST_F(DeviceListSplitTest, WithoutAdaptersTheScannersHaveTheWholeList) {
    Change([&] { sim->Plug(SimScannerConfig(0)); });
    Change([&] { sim->Plug(SimScannerConfig(1)); });
    EXPECT_EQ(Texts(), (std::vector<std::string>{kScanner, kScanner}));
    EXPECT_EQ(box.ItemIndex(), 0);
    EXPECT_NE(scanners->DeviceOf(0), nullptr);
    Change([&] { sim->Unplug(SimScannerConfig(0).path); });
    Change([&] { sim->Unplug(SimScannerConfig(1).path); });
    EXPECT_EQ(box.Count(), 0);
    EXPECT_EQ(box.ItemIndex(), -1);
}

TEST_F(DeviceListSplitTest, AdaptersFollowTheScannersThroughEveryRebuild) {
    ListAdapters({"Adapter hci0"});
    Change([&] { sim->Plug(SimScannerConfig(0)); });
    EXPECT_EQ(Texts(), (std::vector<std::string>{kScanner, "Adapter hci0"}));
    EXPECT_EQ(box.ItemIndex(), 0);
    EXPECT_NE(scanners->DeviceOf(0), nullptr);
    EXPECT_EQ(scanners->DeviceOf(1), nullptr);  // the adapter's entry is not the scanners'

    // Each side sees only its own entries and its own selection.
    box.SetItemIndex(1);
    EXPECT_EQ(split.ScannerPart().ItemIndex(), -1);
    EXPECT_EQ(split.AdapterPart().ItemIndex(), 0);
    EXPECT_EQ(split.AdapterPart().Count(), 1);

    // An adapter coming keeps the selected adapter selected and the scanner's device.
    ListAdapters({"Adapter hci0", "Adapter hci1"});
    split.AdapterPart().SetItemIndex(1);
    Change([&] { sim->Plug(SimMouseConfig()); });
    // A device change selects the first scanner, as it always has.
    EXPECT_EQ(Texts(), (std::vector<std::string>{kScanner, "Adapter hci0", "Adapter hci1"}));
    EXPECT_EQ(box.ItemIndex(), 0);

    // Without scanners, a device change leaves the adapter selection alone.
    box.SetItemIndex(2);
    Change([&] { sim->Unplug(SimScannerConfig(0).path); });
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Adapter hci0", "Adapter hci1"}));
    EXPECT_EQ(box.ItemIndex(), 1);
    EXPECT_EQ(split.AdapterPart().ItemIndex(), 1);
}

TEST_F(DeviceListSplitTest, ClearingTheAdaptersDropsOnlyTheirSelection) {
    Change([&] { sim->Plug(SimScannerConfig(0)); });
    ListAdapters({"Adapter hci0"});
    EXPECT_EQ(box.ItemIndex(), 0);
    ListAdapters({});
    EXPECT_EQ(Texts(), std::vector<std::string>{kScanner});
    EXPECT_EQ(box.ItemIndex(), 0);
    EXPECT_NE(scanners->DeviceOf(0), nullptr);

    ListAdapters({"Adapter hci0"});
    box.SetItemIndex(1);
    ListAdapters({});
    EXPECT_EQ(box.ItemIndex(), -1);
}

TEST_F(DeviceListSplitTest, GatewaysComeLastAndKeepTheirSelectionThroughRebuilds) {
    split.GatewayPart().AddItem("gw-a");
    ListAdapters({"Adapter hci0"});
    Change([&] { sim->Plug(SimScannerConfig(0)); });
    EXPECT_EQ(Texts(), (std::vector<std::string>{kScanner, "Adapter hci0", "gw-a"}));
    box.SetItemIndex(2);
    EXPECT_EQ(split.ScannerPart().ItemIndex(), -1);
    EXPECT_EQ(split.AdapterPart().ItemIndex(), -1);
    EXPECT_EQ(split.GatewayPart().ItemIndex(), 0);

    // The adapters going moves the gateway up and keeps it selected.
    ListAdapters({});
    EXPECT_EQ(Texts(), (std::vector<std::string>{kScanner, "gw-a"}));
    EXPECT_EQ(split.GatewayPart().ItemIndex(), 0);
    EXPECT_NE(scanners->DeviceOf(0), nullptr);

    // The gateways relisted after the scanner went still come after the adapters.
    Change([&] { sim->Unplug(SimScannerConfig(0).path); });
    ListAdapters({"Adapter hci0"});
    split.GatewayPart().Clear();
    split.GatewayPart().AddItem("gw-a");
    split.GatewayPart().AddItem("gw-b");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Adapter hci0", "gw-a", "gw-b"}));
    split.GatewayPart().SetItemIndex(1);
    EXPECT_EQ(box.ItemIndex(), 2);
}

}  // namespace
}  // namespace quorrel
