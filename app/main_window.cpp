// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <vector>

#include "app/address_copy.h"
#include "app/advertiser_detail_opener.h"
#include "app/column_fit.h"
#include "app/device_commands.h"
#include "app/device_list_widget.h"
#include "app/export_action.h"
#include "app/filter_number_mark.h"
#include "app/interface_language.h"
#include "app/log_panel.h"
#include "app/models/record_table_model.h"
#include "app/models/sorted_view_model.h"
#include "app/models/stats_table_model.h"
#include "app/models/view_row_source.h"
#include "app/qt_text.h"
#include "app/search_field.h"
#include "app/sensor_page.h"
#include "app/sighting_alarm.h"
#include "app/table_page.h"
#include "app/view_pacer.h"
#include "app/view_sorting.h"
#include "device/hid_controller.h"
#include "sightings/view_texts.h"

namespace {

// The designed client area; controls are placed in its pixels.
constexpr int kDesignWidth = 780;
constexpr int kDesignHeight = 530;
constexpr int kStatusBarHeight = 19;
constexpr int kTabWidth = 150;
constexpr int kViewSyncMs = 40;  // at most 25 view updates a second
const QColor kActiveCaptionColour(153, 180, 209);

// The designed tabs.
constexpr int kDesignedTabs = 3;

// Tabs of one fixed width, as designed. A tab added after them is as wide as its caption,
// so that the search field beside them keeps its room.
class FixedWidthTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        const QSize natural = QTabBar::tabSizeHint(index);
        return {index < kDesignedTabs ? kTabWidth : natural.width(), natural.height()};
    }
};

class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget* parent) : QTabWidget(parent) {
        setTabBar(new FixedWidthTabBar(this));
    }
};

template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QFont DesignFont() {
    if (QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"))) {
        return QFont(QStringLiteral("MS Sans Serif"), 8);
    }
    // The platform's UI font, at the largest size at which an address still fits the
    // designed MAC column, as it did in the designed font.
    constexpr int kMacColumn = 106, kCellPadding = 8;
    QFont font = QApplication::font();
    for (int pixels = 12; pixels >= 9; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(QStringLiteral("DD:DD:DD:DD:DD:DD")) +
                kCellPadding <=
            kMacColumn) {
            break;
        }
    }
    return font;
}

QTableView* MakeListView(QWidget* page, const char* name) {
    auto* view = Named(new QTableView(page), name);
    view->setGeometry(9, 1, 722, 313);
    view->setShowGrid(true);
    quorrel::SetUpListView(view);
    // The last column takes the room the others leave, so none stays empty at the right.
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

template <size_t N>
void SetColumnWidths(QTableView* view, const std::array<quorrel::ViewColumn, N>& columns) {
    for (size_t i = 0; i < N; ++i)
        view->setColumnWidth(static_cast<int>(i), columns[i].width);
}

template <size_t N>
std::vector<int> DesignedWidths(const std::array<quorrel::ViewColumn, N>& columns) {
    std::vector<int> widths;
    for (const quorrel::ViewColumn& column : columns)
        widths.push_back(column.width);
    return widths;
}

// A view anchored on all four sides of its page keeps its designed margins.
void FitToPage(QWidget* view, const QSize& page) {
    constexpr int kRightMargin = 8, kBottomMargin = 3;
    view->setGeometry(9, 1, std::max(0, page.width() - 9 - kRightMargin),
                      std::max(0, page.height() - 1 - kBottomMargin));
}

}  // namespace

MainWindow::MainWindow(quorrel::Pipeline& pipeline, QWidget* parent)
    : QWidget(parent), pipeline_(pipeline), tapsBefore_(pipeline.TapCount()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorrel "));
    setFont(DesignFont());
    resize(kDesignWidth, kDesignHeight);
    // Below the designed client area the anchored controls would run into each other (the
    // search field over the tabs) or out of the window (显示报文).
    setMinimumSize(kDesignWidth, kDesignHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    CreateControls();
    ConnectHandlers();
    CreateActions();
    ConnectPipeline();
    // A double click or Enter on a row of either view opens that advertiser's window.
    detailOpener_ = new quorrel::AdvertiserDetailOpener(this, pipeline_, session().table(),
                                                        {ListView1, ListView2, sensorPage->view()});
    // The controller lists nothing now; its first device change comes when the event loop
    // runs, after LogBuildDate.
    devListBox_ = std::make_unique<quorrel::DeviceListWidget>(DevListBox);
    pipeline_.AttachScanners(*devListBox_);
    if (quorrel::HidController* controller = pipeline_.controller()) {
        // Queued, so that it reads the listing after the scanner list has rebuilt it,
        // whichever of the two was connected first.
        connect(controller, &quorrel::HidController::OnDeviceChange, this,
                &MainWindow::TellIfNoScanner, Qt::QueuedConnection);
    }
    LogBuildDate();
}

MainWindow::~MainWindow() {
    // The devices stop before the window they report to goes away.
    pipeline_.StopScanners();
    session().SetStatsListener(nullptr);
    // What the pipeline says from now on waits for the next window rather than reaching
    // controls that are going.
    pipeline_.relay().SubscribeLog(nullptr, nullptr);
    pipeline_.relay().SubscribeAlarm(nullptr);
    // The views, their models and the other children still read the session as they go (a
    // header asks for the row count while it is torn down), so they go before it does. A
    // child may take a sibling with it; the guarded pointers notice.
    tearingDown_ = true;
    std::vector<QPointer<QObject>> children;
    for (QObject* child : this->children())
        children.emplace_back(child);
    for (QPointer<QObject>& child : children)
        delete child.data();
    // The taps added for the window (its views' pacing, the sensors, the detail windows and
    // the features beside them) may refer to what went with it; the pipeline outlives it.
    pipeline_.RemoveTapsAfter(tapsBefore_);
}

void MainWindow::CreateControls() {
    DevListBox = Named(new QListWidget(this), "DevListBox");
    DevListBox->setGeometry(16, 15, 225, 25);

    btnexport = Named(new QPushButton(tr("导出EXCEL"), this), "btnexport");
    btnexport->setGeometry(272, 16, 75, 25);
    btnclear = Named(new QPushButton(tr("清空"), this), "btnclear");
    btnclear->setGeometry(360, 16, 57, 25);

    Button1 = Named(new QPushButton(tr("采集数量"), this), "Button1");
    Button1->setGeometry(464, 16, 75, 25);
    Button1->setVisible(false);
    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    N1 = Named(PopupMenu1->addAction(tr("读取")), "N1");
    N01 = Named(PopupMenu1->addAction(tr("清0")), "N01");
    Button1->setContextMenuPolicy(Qt::CustomContextMenu);

    chkstoprev = Named(new QCheckBox(tr("停止接收"), this), "chkstoprev");
    chkstoprev->setGeometry(584, 24, 81, 17);
    chkshowpkg = Named(new QCheckBox(tr("显示报文"), this), "chkshowpkg");
    chkshowpkg->setGeometry(680, 24, 81, 17);

    PageControl1 = Named(new PageControl(this), "PageControl1");
    PageControl1->setGeometry(16, 56, 747, 345);
    CreateViews();
    CreateFilterPage();
    PageControl1->setCurrentIndex(0);

    Memo1 = Named(new QPlainTextEdit(this), "Memo1");
    Memo1->setGeometry(16, 416, 747, 81);
    Memo1->setReadOnly(false);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->viewport()->installEventFilter(this);

    StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->showMessage(tr("设备未连接"));
    log_ = new quorrel::LogPanel(Memo1, StatusBar1, this);

    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(quorrel::SightingAlarm::kFlashMs);
    Timer1->start();

    viewSync_ = new QTimer(this);
    viewSync_->setSingleShot(true);
    viewSync_->setInterval(kViewSyncMs);
    connect(viewSync_, &QTimer::timeout, this, &MainWindow::FlushPending);
    pipeline_.AddTap(std::make_unique<quorrel::ViewPacerTap>(viewSync_));
    PlaceAnchoredControls();
    sensorPage = new quorrel::SensorPage(PageControl1, pipeline_, this);
    edtSearch = new quorrel::SearchField(
        PageControl1, {&statsView->model(), &recordView->model(), &sensorPage->sortedModel()},
        this);
}

void MainWindow::CreateViews() {
    TabSheet1 = Named(new QWidget, "TabSheet1");
    PageControl1->addTab(TabSheet1, tr("统计视图"));
    ListView1 = MakeListView(TabSheet1, "ListView1");
    statsModel_ = new quorrel::StatsTableModel(session(), this);
    statsView =
        Named(new quorrel::SortedView(ListView1, *statsModel_,
                                      std::make_unique<quorrel::StatsRowSource>(session()), this),
              "statsView");
    SetColumnWidths(ListView1, quorrel::kStatsColumns);
    session().SetStatsListener(statsModel_);

    TabSheet2 = Named(new QWidget, "TabSheet2");
    PageControl1->addTab(TabSheet2, tr("记录视图"));
    ListView2 = MakeListView(TabSheet2, "ListView2");
    recordModel_ = new quorrel::RecordTableModel(session(), this);
    recordView =
        Named(new quorrel::SortedView(
                  ListView2, *recordModel_,
                  std::make_unique<quorrel::RecordRowSource>(session(), *recordModel_), this),
              "recordView");
    SetColumnWidths(ListView2, quorrel::kRecordColumns);
    FitColumnsToTexts();
    connect(&recordView->model(), &QAbstractItemModel::rowsRemoved, this,
            &MainWindow::KeepRecordRowsInPlace);

    TabSheet1->installEventFilter(this);
    TabSheet2->installEventFilter(this);
}

void MainWindow::FitColumnsToTexts() {
    quorrel::FitColumns(ListView1, DesignedWidths(quorrel::kStatsColumns),
                        quorrel::StatsColumnSamples(session().regional()));
    quorrel::FitColumns(ListView2, DesignedWidths(quorrel::kRecordColumns),
                        quorrel::RecordColumnSamples(session().regional()));
}

void MainWindow::CreateFilterPage() {
    TabSheet3 = Named(new QWidget, "TabSheet3");
    PageControl1->addTab(TabSheet3, tr("接收过滤"));
    GroupBox1 = Named(new QGroupBox(tr("过滤"), TabSheet3), "GroupBox1");
    GroupBox1->setGeometry(10, 16, 723, 145);

    struct LabelDesign {
        QLabel** label;
        const char* name;
        const char* caption;
        QRect place;
    };
    const LabelDesign labels[] = {
        {&Label1, "Label1", QT_TR_NOOP("RSSI大于"), {22, 17, 57, 13}},
        {&Label2, "Label2", QT_TR_NOOP("MAC包含"), {168, 16, 57, 13}},
        {&Label4, "Label4", QT_TR_NOOP("MAC不包含"), {312, 16, 65, 13}},
        {&Label3, "Label3", QT_TR_NOOP("名称包含"), {464, 16, 57, 13}},
        {&Label5, "Label5", QT_TR_NOOP("接收次数大于"), {16, 48, 83, 13}},
    };
    for (const LabelDesign& design : labels) {
        *design.label = Named(new QLabel(tr(design.caption), GroupBox1), design.name);
        // A label sizes itself to its caption, as the designed ones do.
        (*design.label)->move(design.place.topLeft());
        (*design.label)->adjustSize();
    }

    struct EditDesign {
        QLineEdit** edit;
        const char* name;
        QRect place;
    };
    const EditDesign edits[] = {
        {&edtRSSI, "edtRSSI", {86, 12, 57, 21}},    {&edtmac, "edtmac", {224, 13, 81, 21}},
        {&edtMacNo, "edtMacNo", {379, 12, 71, 21}}, {&edtname, "edtname", {520, 12, 81, 21}},
        {&edttimes, "edttimes", {100, 45, 41, 21}},
    };
    for (const EditDesign& design : edits) {
        *design.edit = Named(new QLineEdit(GroupBox1), design.name);
        (*design.edit)->setGeometry(design.place);
    }
    edtRSSI->setText(QStringLiteral("-68"));
    edtRSSI->setToolTip(tr("貿空不过滤"));
    edtRSSI->setAutoFillBackground(true);

    chkibeacon = Named(new QCheckBox(tr("iBeacon"), GroupBox1), "chkibeacon");
    chkibeacon->setGeometry(168, 48, 73, 17);
    chkfilter = Named(new QCheckBox(tr("过滤总开关"), GroupBox1), "chkfilter");
    chkfilter->setGeometry(264, 48, 113, 17);
    chkfilter->setAutoFillBackground(true);
    QPalette palette = chkfilter->palette();
    palette.setColor(QPalette::Window, kActiveCaptionColour);
    chkfilter->setPalette(palette);
}

void MainWindow::ConnectHandlers() {
    connect(btnclear, &QPushButton::clicked, this, &MainWindow::ClearEverything);
    connect(btnexport, &QPushButton::clicked, this, &MainWindow::ExportShownView);
    connect(Button1, &QPushButton::clicked, this, &MainWindow::ReadCounter);
    connect(Button1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->exec(Button1->mapToGlobal(at)); });
    connect(N1, &QAction::triggered, this, &MainWindow::ReadCounter);
    connect(N01, &QAction::triggered, this, &MainWindow::ResetCounter);
    connect(DevListBox, &QListWidget::itemClicked, this, &MainWindow::LogSelectedDevice);
    connect(ListView1, &QTableView::clicked, this, &MainWindow::CopySelectedAddress);
    connect(ListView2, &QTableView::clicked, this, &MainWindow::CopySelectedAddress);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::EndAlarmFlash);

    for (QLineEdit* edit : {edtRSSI, edtmac, edtMacNo, edtname, edttimes}) {
        connect(edit, &QLineEdit::textChanged, this, &MainWindow::UpdateFilterTexts);
    }
    for (QCheckBox* box : {chkfilter, chkibeacon}) {
        connect(box, &QCheckBox::toggled, this, &MainWindow::UpdateFilterTexts);
    }
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::NoteStatsSelection);
    connect(statsModel_, &quorrel::StatsTableModel::rowsAboutToBeRebuilt, this,
            &MainWindow::KeepStatsSelection);
    connect(statsModel_, &quorrel::StatsTableModel::rowsRebuilt, this,
            &MainWindow::RestoreStatsSelection);
}

// The window's buttons, menu and clicks hand their work to these.
void MainWindow::CreateActions() {
    alarm_ = std::make_unique<quorrel::SightingAlarm>(*edtRSSI, *Timer1);
    // Owned by their fields.
    new quorrel::FilterNumberMark(*edtRSSI);
    new quorrel::FilterNumberMark(*edttimes);
    addressCopy_ =
        std::make_unique<quorrel::AddressCopy>(*ListView1, statsView->model(), *statsModel_,
                                               [this](const QString& text) { LogText(text); });
    commands_ = std::make_unique<quorrel::DeviceCommands>(pipeline_);
    quorrel::ExportSources sources;
    sources.window = this;
    sources.pages = PageControl1;
    sources.session = &session();
    sources.statsTable = ListView1;
    sources.statsShown = &statsView->model();
    sources.recordTable = ListView2;
    sources.recordShown = &recordView->model();
    // A search text still being typed applies, and rows waiting for the next frame join.
    sources.catchUp = [this] {
        edtSearch->ApplyNow();
        FlushPending();
    };
    export_ = std::make_unique<quorrel::ExportAction>(std::move(sources));
}

// ---- start-up, log and Clear -------------------------------------------------------------

void MainWindow::LogBuildDate() {
    // The build date as the compiler writes it: " Apr  9 2021".
    LogText(std::string(" ") + __DATE__);
}

void MainWindow::LogText(const std::string& text) {
    log_->LogText(quorrel::FromBytes(text));
}

void MainWindow::LogText(const QString& text) {
    log_->LogText(text);
}

int MainWindow::MemoLineCount() const {
    return log_->LineCount();
}

bool MainWindow::ViewsPending() const {
    return viewSync_->isActive() || log_->HasPending();
}

void MainWindow::ClearLog() {
    log_->ClearMemo();
}

void MainWindow::ClearEverything() {
    session().ClearSightings();
    log_->ClearMemo();
    session().ClearStatsRows();
    session().ClearRecordRows();
    recordModel_->Reset();
    sensorPage->Clear();
    toldRecordsFull_ = false;
    // The detail windows count the session's reports too.
    detailOpener_->ReportsCame();
}

void MainWindow::FlushPending() {
    viewSync_->stop();
    recordModel_->SyncRows();
    TellIfRecordsFull();
    log_->Flush();
    statsView->model().Flush();
    recordView->model().Flush();
    sensorPage->Flush();
    detailOpener_->ReportsCame();
}

// Once the record view is full, its oldest rows leave as new ones come; the log says so the
// first time, so that the user knows why the first row is no longer number 1.
void MainWindow::TellIfRecordsFull() {
    if (toldRecordsFull_ || session().records().dropped() == 0)
        return;
    toldRecordsFull_ = true;
    LogText(
        tr("记录视图已达上限 %1 行：最早的行将被移除，行号继续计数（设置 [keeping] recordRows）")
            .arg(session().records().capacity()));
}

// In the designed order the rows leaving the record view are the first ones; the rows the
// user reads stay where they are on the screen, until they leave too.
void MainWindow::KeepRecordRowsInPlace(const QModelIndex& parent, int first, int last) {
    QScrollBar* bar = ListView2->verticalScrollBar();
    if (parent.isValid() || first != 0 || bar->value() == 0)
        return;
    const int rowStep = ListView2->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                            ? 1
                            : ListView2->verticalHeader()->defaultSectionSize();
    bar->setValue(std::max(0, bar->value() - (last - first + 1) * rowStep));
}

// ---- reports -----------------------------------------------------------------------------

// The report path never reads a control: each pushes its state into the pipeline when it
// changes, and the window shows what the pipeline says (the log, the alarm).
void MainWindow::ConnectPipeline() {
    quorrel::FrontendRelay& relay = pipeline_.relay();
    relay.SubscribeLog([this](const std::string& line) { LogText(line); },
                       [this] { log_->ClearMemo(); });
    relay.SubscribeAlarm([this] { alarm_->Raise(); });
    relay.SetStopReceiving(chkstoprev->isChecked());
    relay.SetShowPackets(chkshowpkg->isChecked());
    connect(chkstoprev, &QCheckBox::toggled, this,
            [this](bool checked) { pipeline_.relay().SetStopReceiving(checked); });
    connect(chkshowpkg, &QCheckBox::toggled, this,
            [this](bool checked) { pipeline_.relay().SetShowPackets(checked); });
    UpdateFilterTexts();
}

// The filter's texts are converted once per edit, not once per report.
void MainWindow::UpdateFilterTexts() {
    quorrel::FilterTexts texts;
    texts.enabled = chkfilter->isChecked();
    texts.rssi = quorrel::ToBytes(edtRSSI->text());
    texts.mac = quorrel::ToBytes(edtmac->text());
    texts.macNot = quorrel::ToBytes(edtMacNo->text());
    texts.name = quorrel::ToBytes(edtname->text());
    texts.times = quorrel::ToBytes(edttimes->text());
    texts.beaconsOnly = chkibeacon->isChecked();
    pipeline_.relay().SetFilterTexts(texts);
}

// ---- alarm -------------------------------------------------------------------------------

void MainWindow::EndAlarmFlash() {
    alarm_->End();
}

// ---- address copy ------------------------------------------------------------------------

void MainWindow::CopySelectedAddress() {
    addressCopy_->CopySelected();
}

// ---- statistics view: keep what the user was looking at ----------------------------------

// The advertiser is kept by its address, noted when it was selected: by the time the rows
// are rebuilt after advertisers were forgotten, the records that stay have moved to other
// indices of the table, and the rows still point at the old ones.
void MainWindow::NoteStatsSelection() {
    const QModelIndexList selected = ListView1->selectionModel()->selectedRows(1);
    selectedAddress_ =
        selected.isEmpty() ? std::string() : quorrel::ToBytes(selected.first().data().toString());
}

void MainWindow::KeepStatsSelection() {
    keptScroll_ = ListView1->verticalScrollBar()->value();
    keptAddress_.reset();
    if (ListView1->selectionModel()->hasSelection() && !selectedAddress_.empty())
        keptAddress_ = selectedAddress_;
}

void MainWindow::RestoreStatsSelection() {
    const std::optional<size_t> keptRecord =
        keptAddress_ ? session().table().Find(*keptAddress_) : std::nullopt;
    if (keptRecord) {
        const auto designedRow = session().statsRows().RowOfRecord(*keptRecord);
        const int row =
            designedRow ? statsView->model().RowOfDesigned(static_cast<int>(*designedRow)) : -1;
        if (row >= 0) {
            ListView1->selectionModel()->select(
                statsView->model().index(row, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    keptAddress_.reset();
    ListView1->verticalScrollBar()->setValue(keptScroll_);
}

// ---- export ------------------------------------------------------------------------------

void MainWindow::ExportShownView() {
    export_->Run();
}

// The designed listing says nothing when it finds no scanner. A newcomer would then face an
// empty list with no word why, so the first listing says it once, with what to do; later
// listings, and any after a scanner was found, do not repeat it. The line is too long for the
// status bar, which shows its short form.
void MainWindow::TellIfNoScanner() {
    if (firstListingSeen_)
        return;
    firstListingSeen_ = true;
    quorrel::ScannerList* scanners = pipeline_.scanners();
    if (scanners && scanners->ListedCount() == 0)
        log_->LogText(QCoreApplication::translate("MainWindow", quorrel::kNoScannerHint),
                      tr("未找到扫描器：插入后自动列出（详见日志）"));
}

void MainWindow::LogSelectedDevice() {
    commands_->LogSelected();
}

void MainWindow::ReadCounter() {
    commands_->Send(quorrel::DeviceCommand::ReadCounter);
}

void MainWindow::ResetCounter() {
    commands_->Send(quorrel::DeviceCommand::ResetCounter);
}

// A computer without Bluetooth says so on every start; the user learns how to stop it.
const char* const MainWindow::kAdapterOptOut = "；不需要蓝牙适配器时，以 --no-adapter 启动";

void MainWindow::ListAdapters(const std::string& busAddress) {
    pipeline_.AttachAdapters(busAddress, *devListBox_, kAdapterOptOut);
}

quorrel::DeviceListBox& MainWindow::deviceList() {
    return *devListBox_;
}

// ---- the features beside the design and the settings --------------------------------------

void MainWindow::AddStatusWidget(QWidget* widget) {
    widget->setParent(StatusBar1);
    StatusBar1->addPermanentWidget(widget);
}

QTabWidget& MainWindow::rememberedPages() {
    return *PageControl1;
}

// ---- layout ------------------------------------------------------------------------------

void MainWindow::changeEvent(QEvent* event) {
    // The time and distance texts follow the regional settings when the user changes them.
    if (event->type() == QEvent::LocaleChange) {
        session().SetRegional(quorrel::WindowRegionalSettings());
        FitColumnsToTexts();
        ListView1->viewport()->update();
        ListView2->viewport()->update();
    }
    QWidget::changeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (tearingDown_)
        return QWidget::eventFilter(watched, event);  // the watched controls are going
    if (event->type() == QEvent::Resize) {
        if (watched == TabSheet1)
            FitToPage(ListView1, TabSheet1->size());
        if (watched == TabSheet2)
            FitToPage(ListView2, TabSheet2->size());
    }
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ClearLog();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceAnchoredControls();
}

// The page control follows all four edges; the memo keeps its distance to the bottom and
// both sides; the status bar runs along the bottom edge.
void MainWindow::PlaceAnchoredControls() {
    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    PageControl1->setGeometry(16, 56, std::max(0, 747 + dw), std::max(0, 345 + dh));
    Memo1->setGeometry(16, 416 + dh, std::max(0, 747 + dw), 81);
    StatusBar1->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}
