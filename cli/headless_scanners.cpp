// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/headless_scanners.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>


namespace quorrel {

// Runs the device lists without a window and lets a signal end the Qt event loop. The constructor
// builds the controller before the lists that use it, and splits the list box only when adapters
// are wanted; log lines and reports then go to the caller's callbacks. QuitOnInterrupt links its
// signal handler to the loop with a socket pair: the handler writes one byte, the notifier reads
// it and calls quit(). The write end is a file-wide variable, so only one QuitOnInterrupt may
// exist at a time.
HeadlessScanners::HeadlessScanners(const DeviceOptions& devices, LogFunction log)
    : log_(std::move(log)), controller_(MakeHidController(devices)) {
    if (devices.adapters)
        split_ = std::make_unique<DeviceListSplit>(listBox_);
    scanners_ = std::make_unique<ScannerList>(*controller_, scannerListBox(), *this);
    if (split_)
        adapters_ = std::make_unique<AdapterList>(devices.adapterBus, *split_, *this);
}

HeadlessScanners::~HeadlessScanners() {
    // Both lists refer to the controller or the box parts, so they go while those still exist.
    adapters_.reset();
    scanners_.reset();
}

void HeadlessScanners::HandleReport(HidDevice& HidDev, int64_t arrivalUs, uint8_t ReportID,
                                    const uint8_t* Data, uint16_t Size) {
    // Reports that come before OnReport() has set a handler are dropped.
    if (report_)
        report_(HidDev, arrivalUs, ReportID, Data, Size);
}

namespace {

// The signal handler may only write to a descriptor; the event loop reads the other end.
int g_interruptWriteFd = -1;

void OnInterrupt(int) {
    // write() is async-signal-safe, and the socket is non-blocking, so a full buffer cannot hang
    // the handler.
    char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(g_interruptWriteFd, &byte, 1);
}

}  // namespace

struct QuitOnInterrupt::Impl {
    // A descriptor still at -1 tells the destructor that nothing was installed.
    int fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction oldInt {};
    struct sigaction oldTerm {};
};

QuitOnInterrupt::QuitOnInterrupt() : impl_(std::make_unique<Impl>()) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, impl_->fds) != 0)
        return;
    g_interruptWriteFd = impl_->fds[0];
    impl_->notifier = std::make_unique<QSocketNotifier>(impl_->fds[1], QSocketNotifier::Read);
    QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [this] {
        char byte;
        [[maybe_unused]] ssize_t got = ::read(impl_->fds[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &impl_->oldInt);
    sigaction(SIGTERM, &action, &impl_->oldTerm);
}

QuitOnInterrupt::~QuitOnInterrupt() {
    if (impl_->fds[0] < 0)
        return;
    // The old handlers return before the descriptors close, or a late signal would write to a
    // closed one.
    sigaction(SIGINT, &impl_->oldInt, nullptr);
    sigaction(SIGTERM, &impl_->oldTerm, nullptr);
    impl_->notifier.reset();
    g_interruptWriteFd = -1;
    ::close(impl_->fds[0]);
    ::close(impl_->fds[1]);
}

}  // namespace quorrel
