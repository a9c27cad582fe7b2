// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/scanner_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "device/scanner_ids.h"

namespace quorrel {

namespace {

// A scanner offers an output report of at least the 64 command bytes.
constexpr uint16_t kMinOutputReportByteLength = 64;
constexpr size_t kCommandSize = 64;
constexpr size_t kReportBufferSize = kCommandSize + 1;
constexpr uint8_t kCounterCommand = 0xC1;
constexpr uint8_t kReadParameter = 0x00;
constexpr uint8_t kResetParameter = 0xAA;

bool IsScanner(const HidDevice& device, const HidCaps& caps) {
    return caps.OutputReportByteLength >= kMinOutputReportByteLength &&
           device.VendorID() == kScannerVendorId && device.ProductID() == kScannerProductId;
}

std::vector<uint8_t> CounterCommand(uint8_t parameter) {
    std::vector<uint8_t> payload(kCommandSize, 0);
    payload[0] = kCounterCommand;
    payload[4] = parameter;
    return payload;
}

}  // namespace

const char* const kScannerAccessHint =
    "扫描器无法以读写方式打开：请以 root 安装 packaging/70-quorrel-scanner.rules 到 "
    "/etc/udev/rules.d/，执行 udevadm control --reload && udevadm trigger，然后重新插入扫描器";

// What a newcomer needs most comes first: the memo shows only the start of a long line.
const char* const kNoScannerHint =
    "未找到扫描器：插入后自动列出；没有扫描器时，quorrel --simulate 显示演示；插入后无法读写时，"
    "以 root 安装 packaging/70-quorrel-scanner.rules 到 /etc/udev/rules.d/（Debian 软件包已自带）";

const char* const kScannerGoneText = "设备已断开: ";

ScannerList::ScannerList(HidController& HidCtl, DeviceListBox& DevListBox, ScannerWindow& window)
    : HidCtl_(HidCtl), DevListBox_(DevListBox), window_(window) {
    HidCtl_.OnDeviceData = [this](HidDevice& HidDev, int64_t arrivalUs, uint8_t ReportID,
                                  const uint8_t* Data, uint16_t Size) {
        if (!closing_)
            window_.HandleReport(HidDev, arrivalUs, ReportID, Data, Size);
    };
    deviceChange_ =
        QObject::connect(&HidCtl_, &HidController::OnDeviceChange, [this] { Relist(); });
    reportsDropped_ = QObject::connect(
        &HidCtl_, &HidController::OnReportsDropped,
        [this](HidDevice* HidDev, quint64 dropped) { LogReportsDropped(*HidDev, dropped); });
}

ScannerList::~ScannerList() {
    closing_ = true;
    QObject::disconnect(deviceChange_);
    QObject::disconnect(reportsDropped_);
    HidCtl_.OnDeviceData = nullptr;
    listed_.clear();
}

void ScannerList::Relist() {
    FreeDevices();
    DevListBox_.Clear();
    accessHintLogged_ = false;
    std::vector<Listed> before;
    before.swap(listed_);
    HidCtl_.Enumerate([this](HidDevice& HidDev, int Idx) { return ListIfScanner(HidDev, Idx); });
    if (DevListBox_.Count() > 0) {
        DevListBox_.SetItemIndex(0);
        LogSelected();
        ListenToSelected();
    }
    LogDisconnected(before);
}

void ScannerList::LogDisconnected(const std::vector<Listed>& before) {
    // The rebuild above logs the scanners still there as if they had just come, and a
    // scanner that went would pass without a word: the user could not tell an unplugged
    // scanner from a quiet one.
    for (const Listed& gone : before) {
        bool stayed = std::any_of(listed_.begin(), listed_.end(),
                                  [&](const Listed& now) { return now.path == gone.path; });
        if (!stayed)
            window_.LogText(kScannerGoneText + gone.text + " (" + gone.path + ")");
    }
}

bool ScannerList::ListIfScanner(HidDevice& HidDev, int Idx) {
    DevListBox_.SetItemIndex(-1);
    HidCaps caps = HidDev.GetCaps();
    if (!IsScanner(HidDev, caps))
        return true;

    char text[64];
    std::snprintf(text, sizeof text, "Device VID=%04X PID=%04X", HidDev.VendorID(),
                  HidDev.ProductID());
    DevListBox_.AddItem(text);
    std::unique_ptr<HidDevice> device;
    HidCtl_.CheckOutByIndex(device, Idx);
    bool cannotOpen = device && !device->HasReadWriteAccess();
    listed_.push_back({text, HidDev.Path(), std::move(device)});
    window_.LogText("检测到设备已连接");
    // On Linux a scanner is often listed but not open to the user; without a word it would
    // just stay silent, so say once per listing how to grant access.
    if (cannotOpen && !accessHintLogged_) {
        window_.LogText(kScannerAccessHint);
        accessHintLogged_ = true;
    }
    return true;
}

void ScannerList::LogSelected() {
    HidDevice* device = SelectedDevice();
    if (!device)
        return;
    HidCaps caps = device->GetCaps();
    char text[96];
    std::snprintf(text, sizeof text, "VID=%04X PID=%04X, OutputReportByteLength:%d,",
                  device->VendorID(), device->ProductID(), caps.OutputReportByteLength);
    window_.LogText(text);
}

void ScannerList::ListenToSelected() {
    HidDevice* device = SelectedDevice();
    if (!device)
        return;
    if (device->HasReadWriteAccess()) {
        device->SetDataEvent([this](HidDevice& HidDev, int64_t arrivalUs, uint8_t ReportID,
                                    const uint8_t* Data, uint16_t Size) {
            if (!closing_)
                window_.HandleReport(HidDev, arrivalUs, ReportID, Data, Size);
        });
    } else {
        device->SetDataEvent(nullptr);
    }
}

void ScannerList::SendCommand(const uint8_t* payload, int length) {
    std::vector<uint8_t> buffer(kReportBufferSize, 0);
    std::memcpy(buffer.data() + 1, payload,
                std::clamp<size_t>(static_cast<size_t>(std::max(length, 0)), 0, kCommandSize));
    HidDevice* device = SelectedDevice();
    if (!device)
        return;
    HidCaps caps = device->GetCaps();
    // A device with a longer output report gets the command padded with zeros, so the write
    // never reads past the buffer.
    if (buffer.size() < caps.OutputReportByteLength)
        buffer.resize(caps.OutputReportByteLength, 0);
    uint32_t written = 0;
    device->WriteFile(buffer.data(), caps.OutputReportByteLength, written);
}

void ScannerList::ReadCounter() {
    window_.ClearMemo();
    std::vector<uint8_t> payload = CounterCommand(kReadParameter);
    SendCommand(payload.data(), static_cast<int>(payload.size()));
}

void ScannerList::ResetCounter() {
    std::vector<uint8_t> payload = CounterCommand(kResetParameter);
    SendCommand(payload.data(), static_cast<int>(payload.size()));
    window_.ClearMemo();
}

// Said once per device: from then on the window knows that what it shows is incomplete.
void ScannerList::LogReportsDropped(HidDevice& HidDev, uint64_t dropped) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "处理不及，设备 Device VID=%04X PID=%04X 的报告已开始被丢弃（已丢弃 %llu 个）",
                  HidDev.VendorID(), HidDev.ProductID(), static_cast<unsigned long long>(dropped));
    window_.LogText(text);
}

HidDevice* ScannerList::DeviceOf(int entry) const {
    if (entry < 0 || entry >= static_cast<int>(listed_.size()))
        return nullptr;
    return listed_[static_cast<size_t>(entry)].device.get();
}

HidDevice* ScannerList::SelectedDevice() const {
    if (DevListBox_.Count() == 0)
        return nullptr;
    return DeviceOf(DevListBox_.ItemIndex());
}

void ScannerList::FreeDevices() {
    for (Listed& listed : listed_) {
        // Take it out of its entry first: freeing runs reports still handed over, which must
        // find the list consistent.
        std::unique_ptr<HidDevice> freed = std::move(listed.device);
        freed.reset();
    }
}

}  // namespace quorrel
