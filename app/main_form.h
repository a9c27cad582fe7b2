// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the device list, the buttons, the three pages (statistics view, record
// view, receive filter), the log memo and the status bar.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "pipeline/pipeline.h"
#include "sightings/sightings_session.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTimer;

namespace quorrel {
class DeviceListWidget;
class HidController;
class LogPanel;
class RecordTableModel;
class SearchField;
class SensorPage;
class SortedView;
class StatsTableModel;
}  // namespace quorrel

class TForm1 : public QWidget, public quorrel::Frontend {
    Q_OBJECT
public:
    // `sightings` is the program's one table (SightingList); `clock` gives the times;
    // `HidCtl` finds the scanners (none: the window works without devices).
    TForm1(quorrel::SightingTable& sightings, quorrel::Clock& clock,
           std::unique_ptr<quorrel::HidController> HidCtl = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // Lists the computer's Bluetooth adapters (BlueZ on `busAddress`; empty: the system bus)
    // after the scanners, and feeds their adverts like a scanner's reports. Call it before
    // the event loop runs.
    void ListAdapters(const std::string& busAddress);

    void LogText(const std::string& text) override;
    void ClearMemo() override;
    bool StopReceiving() override;
    void LogText(const QString& text);

    quorrel::SightingsSession& session() { return pipeline_->session(); }
    quorrel::Pipeline& pipeline() { return *pipeline_; }
    const quorrel::StatsTableModel& statsModel() const { return *statsModel_; }
    const quorrel::RecordTableModel& recordModel() const { return *recordModel_; }
    int MemoLineCount() const;
    // Whether reports taken already wait for the next refresh of the views or the log (at
    // most one frame).
    bool ViewsPending() const;

    // Widens the views' columns that cannot show their header or their widest texts whole
    // in the current font, language and regional settings; none gets narrower.
    void FitColumnsToTexts();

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
    void FormCreate();
    void btnclearClick();
    void btnexportClick();
    void Memo1DblClick();
    void ListView1Click();
    void Timer1Timer();
    void Button1Click();
    void N1Click();
    void N01Click();
    void DevListBoxClick();
    void HidCtlDeviceChange();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // quorrel::Frontend
    bool ShowPackets() override;
    const quorrel::FilterTexts& ReadFilterTexts() override;
    void RaiseSightingAlarm() override;

    // Hands the log lines and the record rows collected since the last frame to the widgets;
    // the view timer runs it once per frame while reports come, an export before it reads.
    void FlushPending();
    // The save dialog; an empty name when the user cancels.
    QString ChooseExportFile();
    void CreateControls();
    void CreateViews();
    void CreateFilterPage();
    void ConnectHandlers();
    void PlaceAnchoredControls();
    void UpdateFilterTexts();
    void KeepStatsSelection();
    void RestoreStatsSelection();
    void SetRssiFlash(bool on);
    // After the first listing of the scanners: tells a newcomer when it found none.
    void TellIfNoScanner();

    std::unique_ptr<quorrel::DeviceListWidget> devListBox_;
    // Goes before the device list box its scanner list fills.
    std::unique_ptr<quorrel::Pipeline> pipeline_;
    quorrel::StatsTableModel* statsModel_ = nullptr;
    quorrel::RecordTableModel* recordModel_ = nullptr;
    quorrel::LogPanel* log_ = nullptr;
    QTimer* viewSync_ = nullptr;
    quorrel::FilterTexts filterTexts_;
    bool flashing_ = false;
    bool tearingDown_ = false;  // the destructor is taking the children down
    bool firstListingSeen_ = false;

    // What a rebuild of the statistics rows must not lose.
    std::optional<size_t> keptRecord_;
    int keptScroll_ = 0;
};

// The one main window.
extern TForm1* Form1;
