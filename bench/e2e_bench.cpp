// End to end, offscreen: simulated scanners at the USB full-speed limit, their reader threads,
// the hand-over to the GUI thread and the window. Prints e2e_reports_per_s (reports handled
// per second while the scanners sent) and e2e_lost (reports sent minus reports handled).
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "app/main_form.h"
#include "app/quorrel_application.h"
#include "device/controller_factory.h"
#include "device/scanner_list.h"
#include "device/sim_backend.h"

namespace {

constexpr int kScanners = 4;
constexpr double kReportsPerSecond = 1000;  // one report per 1 ms USB frame
constexpr int kSendingMs = 3000;
constexpr int kDrainMs = 300;
constexpr int kSettleMs = 500;

// The window's device list box seen through the scanner list's interface.
class ListWidgetBox : public quorrel::DeviceListBox {
public:
    explicit ListWidgetBox(QListWidget* list) : list_(list) {}
    void Clear() override { list_->clear(); }
    int AddItem(const std::string& text) override {
        list_->addItem(QString::fromStdString(text));
        return list_->count() - 1;
    }
    void SetItemDevice(int index, quorrel::HidDevice* device) override {
        list_->item(index)->setData(Qt::UserRole, QVariant::fromValue<void*>(device));
    }
    int Count() const override { return list_->count(); }
    std::string ItemText(int index) const override {
        return list_->item(index)->text().toStdString();
    }
    quorrel::HidDevice* ItemDevice(int index) const override {
        return static_cast<quorrel::HidDevice*>(
            list_->item(index)->data(Qt::UserRole).value<void*>());
    }
    int ItemIndex() const override { return list_->currentRow(); }
    void SetItemIndex(int index) override { list_->setCurrentRow(index); }

private:
    QListWidget* list_;
};

// The rest of the window, counting the reports it is handed.
class FormWindow : public quorrel::ScannerWindow {
public:
    explicit FormWindow(TForm1& form) : form_(form) {}
    void LogText(const std::string& text) override { form_.LogText(text); }
    void ClearMemo() override { form_.Memo1DblClick(); }
    bool StopReceiving() override { return form_.chkstoprev->isChecked(); }
    void HandleReport(quorrel::HidDevice& HidDev, uint8_t ReportID, const uint8_t* Data,
                      uint16_t Size) override {
        ++handled;
        form_.HandleReport(&HidDev, ReportID, Data, Size);
    }
    uint64_t handled = 0;

private:
    TForm1& form_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuorrelApplication app(argc, argv);
    quorrel::SystemClock clock;
    quorrel::SightingTable table;
    TForm1 form(table, clock);
    form.show();
    // The window's first layout and paint (fonts, styles) take a while once; let them pass
    // before the scanners start, as they would before a scanner is plugged in.
    {
        QEventLoop settle;
        QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
        settle.exec();
    }

    quorrel::DeviceOptions options;
    options.simulate = kScanners;
    options.reportsPerSecond = kReportsPerSecond;
    options.advertisers = 50;
    auto controller = quorrel::MakeHidController(options);
    auto& sim = dynamic_cast<quorrel::SimBackend&>(controller->backend());
    ListWidgetBox listBox(form.DevListBox);
    FormWindow window(form);
    quorrel::ScannerList scanners(*controller, listBox, window);

    uint64_t sent = 0;
    double seconds = 0;
    auto start = std::chrono::steady_clock::now();
    QObject::connect(controller.get(), &quorrel::HidController::OnDeviceChange,
                     [&] { start = std::chrono::steady_clock::now(); });
    QTimer::singleShot(kSendingMs, [&] {
        sim.StopSending();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    // Reports already read when sending stopped are still handed over; then count.
    QTimer::singleShot(kSendingMs + kDrainMs, [&] {
        for (const std::string& path : sim.Paths())
            sent += sim.Stats(path).sent;
        app.quit();
    });
    app.exec();

    std::printf("e2e_reports_per_s=%.0f\n", static_cast<double>(window.handled) / seconds);
    std::printf("e2e_lost=%lld\n",
                static_cast<long long>(sent) - static_cast<long long>(window.handled));
    return 0;
}
