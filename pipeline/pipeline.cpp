// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/pipeline.h"

#include <cstdio>
#include <iterator>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quorrel {

Pipeline::Pipeline(Frontend& frontend, Clock& clock, SightingTable& table)
    : frontend_(frontend),
      clock_(clock),
      session_(frontend, clock, table),
      feed_(session_, [this] { return frontend_.StopReceiving(); }) {}

Pipeline::Pipeline(Clock& clock, SightingTable& table) : Pipeline(ownFrontend_, clock, table) {}

void Pipeline::SetKeeping(int64_t forgetAfterSeconds, size_t recordRows) {
    session_.SetRecordCapacity(recordRows);
    feed_.SetForgetAfter(forgetAfterSeconds);
    forgetTimer_.reset();
    if (forgetAfterSeconds <= 0)
        return;
    forgetTimer_ = std::make_unique<QTimer>();
    QObject::connect(forgetTimer_.get(), &QTimer::timeout, [this] {
        feed_.ForgetUnheard();
        ReturnWhatWasForgotten();
    });
    forgetTimer_->start(1000);
}

void Pipeline::ReturnWhatWasForgotten() {
    // The memory of forgotten advertisers is freed, but the allocator keeps freed pages for
    // the next allocation; over months of peaks that reads as growth. Every ten seconds at
    // most, after something was forgotten, the pages that hold nothing go back to the system
    // (a few milliseconds' walk over the allocator's free lists).
    const int64_t nowUs = clock_.SteadyUs();
    if (feed_.forgotten() == forgottenAtReturn_ || nowUs - lastReturnUs_ < 10'000'000)
        return;
    forgottenAtReturn_ = feed_.forgotten();
    lastReturnUs_ = nowUs;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

Pipeline::~Pipeline() {
    StopScanners();
    for (auto& tap : taps_)
        feed_.RemoveTap(tap.get());
}

void Pipeline::AttachScanners(std::unique_ptr<HidController> controller, DeviceListBox& listBox) {
    TakeController(std::move(controller));
    AttachScanners(listBox);
}

void Pipeline::TakeController(std::unique_ptr<HidController> controller) {
    scanners_.reset();
    controller_ = std::move(controller);
    // The scanners' reports are stamped by the same clock as every other source's.
    if (controller_)
        controller_->handOver().SetClock([this] { return clock_.NowUs(); });
}

void Pipeline::AttachScanners(DeviceListBox& listBox) {
    scanners_.reset();
    if (controller_)
        scanners_ = std::make_unique<ScannerList>(*controller_, ScannerListBox(listBox), *this);
}

void Pipeline::RemoveTapsAfter(size_t kept) {
    if (taps_.size() <= kept)
        return;
    // None of them is fed while the others finish, as when the pipeline itself goes.
    std::vector<std::unique_ptr<ReportTap>> removed(std::make_move_iterator(taps_.begin() + kept),
                                                    std::make_move_iterator(taps_.end()));
    taps_.resize(kept);
    for (auto& tap : removed)
        feed_.RemoveTap(tap.get());
    for (auto& tap : removed)
        tap.reset();
}

void Pipeline::AttachAdapters(const std::string& busAddress, DeviceListBox& listBox,
                              const std::string& optOut) {
    adapters_.reset();
    ShareListBox(listBox);
    adapters_ = std::make_unique<AdapterList>(busAddress, *split_, *this, optOut);
}

DeviceListBox& Pipeline::GatewayListBox(DeviceListBox& listBox) {
    ShareListBox(listBox);
    return split_->GatewayPart();
}

void Pipeline::ShareListBox(DeviceListBox& listBox) {
    if (split_ && &split_->box() == &listBox)
        return;
    // The scanners move into their part of the shared list; before the event loop runs
    // they have listed nothing yet, so nothing is lost.
    bool relist = scanners_ != nullptr;
    scanners_.reset();
    // Adapters listed in another box would point into the split that goes.
    adapters_.reset();
    split_ = std::make_unique<DeviceListSplit>(listBox);
    if (relist)
        scanners_ = std::make_unique<ScannerList>(*controller_, split_->ScannerPart(), *this);
}

DeviceListBox& Pipeline::ScannerListBox(DeviceListBox& listBox) {
    return split_ && &split_->box() == &listBox ? split_->ScannerPart() : listBox;
}

void Pipeline::StopScanners() {
    adapters_.reset();
    scanners_.reset();
    controller_.reset();
}

const SourceInfo& Pipeline::InputSource() {
    if (!inputSource_)
        inputSource_ = &feed_.Source(SourceKind::kInput, "input", "");
    return *inputSource_;
}

void Pipeline::KeepTap(std::unique_ptr<ReportTap> tap) {
    ReportTap* added = tap.get();
    taps_.push_back(std::move(tap));
    feed_.AddTap(added);
}

// Both routes of the scanner list end here: the selected scanner's data event and the
// controller's for the others.
void Pipeline::HandleReport(HidDevice& HidDev, int64_t arrivalUs, uint8_t ReportID,
                            const uint8_t* Data, uint16_t Size) {
    feed_.Push({&ScannerSource(HidDev), arrivalUs, ReportID, Data, Size});
}

void Pipeline::HandleAdapterReport(const BluezAdapterState& adapter, uint8_t ReportID,
                                   const uint8_t* Data, uint16_t Size) {
    feed_.Push({&AdapterSource(adapter), ArrivalNowUs(), ReportID, Data, Size});
}

const SourceInfo& Pipeline::AdapterSource(const BluezAdapterState& adapter) {
    // Another dongle may come back as the same hci path: its name tells it apart.
    auto found = adapterSources_.find(adapter.path);
    if (found != adapterSources_.end() && found->second->name == AdapterEntryText(adapter))
        return *found->second;
    const SourceInfo& made =
        feed_.Source(SourceKind::kAdapter, AdapterEntryText(adapter), adapter.path);
    adapterSources_[adapter.path] = &made;
    return made;
}

const SourceInfo& Pipeline::ScannerSource(const HidDevice& device) {
    auto found = scannerSources_.find(device.Path());
    if (found != scannerSources_.end())
        return *found->second;
    char name[64];
    std::snprintf(name, sizeof name, "Device VID=%04X PID=%04X", device.VendorID(),
                  device.ProductID());
    const SourceInfo& made = feed_.Source(SourceKind::kScanner, name, device.Path());
    scannerSources_.emplace(device.Path(), &made);
    return made;
}

}  // namespace quorrel
