// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the device list, the buttons, the three pages (statistics view, record
// view, receive filter), the log memo and the status bar.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/settings_store.h"
#include "app/window_features.h"
#include "pipeline/pipeline.h"
#include "sightings/sightings_session.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QModelIndex;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTimer;

namespace quorrel {
class AddressCopy;
class AdvertiserDetailOpener;
class DeviceCommands;
class DeviceListBox;
class DeviceListWidget;
class ExportAction;
class LogPanel;
class RecordTableModel;
class SearchField;
class SensorPage;
class SightingAlarm;
class SortedView;
class StatsTableModel;
}  // namespace quorrel

// The controls are the window's own; the features beside them reach it through
// WindowFeatures, the settings through RememberedWindow, and the tests find the controls by
// their designed names (app/window_widgets.h).
class MainWindow : public QWidget,
                   public quorrel::WindowFeatures,
                   public quorrel::RememberedWindow {
    Q_OBJECT
public:
    // `pipeline` is the program's, made without a frontend and readied by
    // PrepareWindowPipeline (app/window_pipeline.h): the window shows its session, lists the
    // scanners of its controller and adds the taps that feed its views. The pipeline must
    // outlive the window.
    explicit MainWindow(quorrel::Pipeline& pipeline, QWidget* parent = nullptr);
    // Stops the scanners and takes out the taps added for the window; the pipeline stays.
    ~MainWindow() override;

    // Lists the computer's Bluetooth adapters (BlueZ on `busAddress`; empty: the system bus)
    // after the scanners, and feeds their adverts like a scanner's reports. Call it before
    // the event loop runs.
    void ListAdapters(const std::string& busAddress);
    // Ends the line logged when there is no Bluetooth service: how to start without adapters.
    static const char* const kAdapterOptOut;
    // The device list the scanners and adapters fill, for the sources attached after the window.
    quorrel::DeviceListBox& deviceList() override;

    void LogText(const std::string& text);
    void LogText(const QString& text) override;

    quorrel::SightingsSession& session() { return pipeline_.session(); }
    quorrel::Pipeline& pipeline() override { return pipeline_; }
    const quorrel::StatsTableModel& statsModel() const { return *statsModel_; }
    const quorrel::RecordTableModel& recordModel() const { return *recordModel_; }
    int MemoLineCount() const;
    // Whether reports taken already wait for the next refresh of the views or the log (at
    // most one frame).
    bool ViewsPending() const;

    // Widens the views' columns that cannot show their header or their widest texts whole
    // in the current font, language and regional settings; none gets narrower.
    void FitColumnsToTexts() override;

private:
    // The controls, named as the window's design names them.
    QListWidget* DevListBox;
    QPushButton* btnexport;
    QPushButton* btnclear;
    QPushButton* Button1;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* N01;
    QCheckBox* chkstoprev;
    QCheckBox* chkshowpkg;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QTableView* ListView1;
    QWidget* TabSheet2;
    QTableView* ListView2;
    QWidget* TabSheet3;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLineEdit* edtRSSI;
    QLineEdit* edtmac;
    QLineEdit* edtMacNo;
    QLineEdit* edtname;
    QLineEdit* edttimes;
    QCheckBox* chkibeacon;
    QCheckBox* chkfilter;
    QPlainTextEdit* Memo1;
    QStatusBar* StatusBar1;
    QTimer* Timer1;

    // Beside the design: sorting by a header click and the search field.
    quorrel::SortedView* statsView = nullptr;
    quorrel::SortedView* recordView = nullptr;
    quorrel::SearchField* edtSearch = nullptr;
    // The last tab, after the designed ones: the recognised sensors and their readings.
    quorrel::SensorPage* sensorPage = nullptr;

public slots:
    // The first log line: the build date.
    void LogBuildDate();
    // 清空: the table, both views, the log and the sensors.
    void ClearEverything();
    // 导出EXCEL: the shown view to a workbook.
    void ExportShownView();
    // A double click on the log empties it.
    void ClearLog();
    // A click on a row of either view: its address to the clipboard and the log.
    void CopySelectedAddress();
    // The flash timer's timeout.
    void EndAlarmFlash();
    // 采集数量 and its menu's 读取 both read the selected scanner's counter; 清0 resets it.
    void ReadCounter();
    void ResetCounter();
    // A click on the device list: the selected device's identity to the log.
    void LogSelectedDevice();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // quorrel::WindowFeatures
    QWidget& featureOwner() override { return *this; }
    void AddStatusWidget(QWidget* widget) override;
    QTabWidget& pages() override { return *PageControl1; }
    quorrel::DeviceCommands& deviceCommands() override { return *commands_; }
    quorrel::AdvertiserDetailOpener& detailOpener() override { return *detailOpener_; }

    // quorrel::RememberedWindow
    QWidget& rememberedFrame() override { return *this; }
    QTabWidget& rememberedPages() override;
    View rememberedStatsView() override { return {ListView1, statsView}; }
    View rememberedRecordView() override { return {ListView2, recordView}; }

    // Hands the log lines and the record rows collected since the last frame to the widgets;
    // the view timer runs it once per frame while reports come, an export before it reads.
    void FlushPending();
    void CreateControls();
    void CreateViews();
    void CreateFilterPage();
    void ConnectHandlers();
    void CreateActions();
    void PlaceAnchoredControls();
    // Pushes the receive filter's controls into the pipeline as the user edits them.
    void UpdateFilterTexts();
    // Subscribes to what the pipeline says and pushes the controls' state into it.
    void ConnectPipeline();
    void NoteStatsSelection();
    void KeepStatsSelection();
    void RestoreStatsSelection();
    void KeepRecordRowsInPlace(const QModelIndex& parent, int first, int last);
    // The first time the record view's oldest rows leave: one line in the log.
    void TellIfRecordsFull();
    // After the first listing of the scanners: tells a newcomer when it found none.
    void TellIfNoScanner();

    quorrel::Pipeline& pipeline_;
    // The taps the pipeline had before the window added its own; the window takes out the
    // ones after them when it goes.
    size_t tapsBefore_ = 0;
    // The pipeline's scanner list fills it until the window stops the scanners.
    std::unique_ptr<quorrel::DeviceListWidget> devListBox_;
    quorrel::StatsTableModel* statsModel_ = nullptr;
    quorrel::RecordTableModel* recordModel_ = nullptr;
    quorrel::LogPanel* log_ = nullptr;
    QTimer* viewSync_ = nullptr;
    std::unique_ptr<quorrel::SightingAlarm> alarm_;
    std::unique_ptr<quorrel::AddressCopy> addressCopy_;
    std::unique_ptr<quorrel::DeviceCommands> commands_;
    quorrel::AdvertiserDetailOpener* detailOpener_ = nullptr;  // a child
    std::unique_ptr<quorrel::ExportAction> export_;
    bool tearingDown_ = false;  // the destructor is taking the children down
    bool firstListingSeen_ = false;
    bool toldRecordsFull_ = false;

    // What a rebuild of the statistics rows must not lose.
    std::string selectedAddress_;  // of the statistics row selected last
    std::optional<std::string> keptAddress_;
    int keptScroll_ = 0;
};
