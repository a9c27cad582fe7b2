// SPDX-License-Identifier: GPL-3.0-or-later
// Everything between the sources and what shows the data, built once for every program: the
// window, quorrel-cli scan and decode, and the benchmarks. It owns the session (table, record
// rows, statistics rows), the report feed and its taps, and the scanner list; the frontend
// (the window or the command line) shows the session and answers for its controls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QTimer>

#include "device/adapter_list.h"
#include "device/device_list_box.h"
#include "device/device_list_split.h"
#include "device/hid_controller.h"
#include "device/scanner_list.h"
#include "feed/report_feed.h"
#include "pipeline/frontend_relay.h"
#include "sightings/sightings_session.h"

namespace quorrel {

class Pipeline : public ScannerWindow, public AdapterWindow {
public:
    // `table` is the program's one sighting table; `clock` stamps reports that come without
    // an arrival time of their own. Both, and the frontend, must outlive the pipeline.
    Pipeline(Frontend& frontend, Clock& clock, SightingTable& table);
    // A pipeline whose frontend is its relay(): a program whose controls live apart (the
    // window) pushes their state into it and subscribes to what it says.
    Pipeline(Clock& clock, SightingTable& table);
    // The scanners stop first (their last reports still go through), then the taps finish.
    ~Pipeline() override;

    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // The relay made with the pipeline; only a pipeline made without a frontend has one.
    FrontendRelay& relay() { return ownFrontend_; }
    SightingsSession& session() { return session_; }
    const SightingsSession& session() const { return session_; }
    ReportFeed& feed() { return feed_; }

    // Lists the scanners `controller` finds in `listBox`, opens them and feeds their reports,
    // from the first device change on (when the event loop runs).
    void AttachScanners(std::unique_ptr<HidController> controller, DeviceListBox& listBox);
    // The same in two steps, for a program that makes the controller before the list box
    // exists (the window's list is a widget): the controller first, its scanners listed in
    // `listBox` once AttachScanners(listBox) is called. Without a controller it lists none.
    void TakeController(std::unique_ptr<HidController> controller);
    void AttachScanners(DeviceListBox& listBox);
    // Lists the computer's Bluetooth adapters that BlueZ offers on `busAddress` (empty: the
    // system bus) after the scanners in `listBox`, runs discovery on them and feeds their
    // adverts as sources of kind kAdapter. Like the scanners, they are looked for once the
    // event loop runs; call this before it does. `optOut` ends the line logged when there is
    // no Bluetooth service (see AdapterList).
    void AttachAdapters(const std::string& busAddress, DeviceListBox& listBox,
                        const std::string& optOut = {});
    // The part of `listBox` after the scanners and the adapters, for the entries of the
    // fleet's gateways; call it before the event loop runs, as AttachAdapters.
    DeviceListBox& GatewayListBox(DeviceListBox& listBox);
    // Frees the scanners, the controller and the adapters; reports still handed over are
    // dropped.
    void StopScanners();
    ScannerList* scanners() { return scanners_.get(); }
    AdapterList* adapters() { return adapters_.get(); }
    HidController* controller() { return controller_.get(); }

    // Advertisers unheard for `forgetAfterSeconds` leave the table and every tap (0: all
    // stay), looked for after reports and once a second while none come; at most
    // `recordRows` record rows are kept, the newest. Call it once the application exists.
    void SetKeeping(int64_t forgetAfterSeconds, size_t recordRows);

    // The source of reports typed or read as text (the command line's input, the window's
    // own calls).
    const SourceInfo& InputSource();
    // The arrival time of a report that comes without one of its own (a typed line, an
    // adapter's advert): the clock's now, to the millisecond. Every source pushes its reports
    // through the one entrance, feed().Push, with their arrival time.
    int64_t ArrivalNowUs() { return clock_.NowMs() * 1000; }

    // The pipeline keeps the tap and feeds it every report from now on. The tap comes back
    // as its own type, so that a caller keeps using what it added without a cast.
    template <class T>
    T& AddTap(std::unique_ptr<T> tap) {
        T& added = *tap;
        KeepTap(std::move(tap));
        return added;
    }
    // Makes a tap of type T from `args` and adds it.
    template <class T, class... A>
    T& Add(A&&... args) {
        return AddTap(std::make_unique<T>(std::forward<A>(args)...));
    }
    // How many taps were added so far, and the end of those added after the first `kept`,
    // in the order they were added: a frontend that goes before the pipeline takes out the
    // taps added for it, which may refer to what goes with it.
    size_t TapCount() const { return taps_.size(); }
    void RemoveTapsAfter(size_t kept);

    // ScannerWindow: the scanner list's way to the log and to the feed.
    void LogText(const std::string& text) override { frontend_.LogText(text); }
    void ClearMemo() override { frontend_.ClearMemo(); }
    void HandleReport(HidDevice& HidDev, int64_t arrivalUs, uint8_t ReportID, const uint8_t* Data,
                      uint16_t Size) override;
    // AdapterWindow: the adapter list's way to the feed.
    void HandleAdapterReport(const BluezAdapterState& adapter, uint8_t ReportID,
                             const uint8_t* Data, uint16_t Size) override;

private:
    void KeepTap(std::unique_ptr<ReportTap> tap);
    const SourceInfo& ScannerSource(const HidDevice& device);
    const SourceInfo& AdapterSource(const BluezAdapterState& adapter);
    // The list box the scanners fill: their part of it when the adapters share it.
    DeviceListBox& ScannerListBox(DeviceListBox& listBox);
    // Makes `listBox` the shared one, the scanners moving into their part of it.
    void ShareListBox(DeviceListBox& listBox);

    FrontendRelay ownFrontend_;
    Frontend& frontend_;
    Clock& clock_;
    SightingsSession session_;
    ReportFeed feed_;
    std::vector<std::unique_ptr<ReportTap>> taps_;
    std::unordered_map<std::string, const SourceInfo*> scannerSources_;  // by device path
    std::unordered_map<std::string, const SourceInfo*> adapterSources_;  // by object path
    const SourceInfo* inputSource_ = nullptr;
    // Forgets while no report comes (see SetKeeping), and gives freed memory back.
    void ReturnWhatWasForgotten();
    std::unique_ptr<QTimer> forgetTimer_;
    uint64_t forgottenAtReturn_ = 0;
    int64_t lastReturnUs_ = 0;
    // The one list box shared by scanners, adapters and gateways; it outlives the lists.
    std::unique_ptr<DeviceListSplit> split_;
    // Declared last so they go first: their last reports still find the feed and the taps.
    std::unique_ptr<HidController> controller_;
    std::unique_ptr<ScannerList> scanners_;
    std::unique_ptr<AdapterList> adapters_;
};

}  // namespace quorrel
