// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/advertiser_detail_window.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/followed_identity.h"
#include "app/gateway_hearings_view.h"
#include "app/rssi_chart.h"
#include "app/sensor_event_list.h"
#include "app/sensor_table_model.h"
#include "app/sensor_value_names.h"
#include "dissect/ad_dissector.h"
#include "dissect/advert_summary.h"
#include "dissect/value_text.h"
#include "sightings/sighting_table.h"

namespace quorrel {

namespace {

// The report rate is counted over the last seconds of reports.
constexpr double kRateWindowSeconds = 5.0;
constexpr double kOutOfOrderSeconds = 2.0;

constexpr int kBytesPerHexLine = 16;
// "0000  02 01 06 ... (16 times 3)  ascii": where each part of a hex line starts.
constexpr int kHexColumn = 6;
constexpr int kAsciiColumn = kHexColumn + 3 * kBytesPerHexLine + 1;

constexpr int kOffsetRole = Qt::UserRole;
constexpr int kLengthRole = Qt::UserRole + 1;

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), int(text.size()));
}

// The most lines the hex view grows to before it scrolls: an extended advert's 255 bytes.
constexpr int kMostHexLines = 16;

QTreeWidgetItem* MakeItem(const QString& name, const QString& value, int offset, int length) {
    auto* item = new QTreeWidgetItem({name, value});
    // The whole text at the mouse, also when the person made a column narrower than it.
    item->setToolTip(0, name);
    item->setToolTip(1, value);
    item->setData(0, kOffsetRole, offset);
    item->setData(0, kLengthRole, length);
    return item;
}

// The row numbers from the top of the tree down to `item`, to find the same field again
// after the tree is rebuilt.
std::vector<int> PathOf(QTreeWidgetItem* item) {
    std::vector<int> path;
    for (; item; item = item->parent()) {
        QTreeWidgetItem* parent = item->parent();
        path.insert(path.begin(), parent ? parent->indexOfChild(item)
                                         : item->treeWidget()->indexOfTopLevelItem(item));
    }
    return path;
}

QTreeWidgetItem* ItemAt(QTreeWidget* tree, const std::vector<int>& path) {
    QTreeWidgetItem* item = nullptr;
    for (int row : path) {
        QTreeWidgetItem* next = item ? item->child(row) : tree->topLevelItem(row);
        if (!next)
            return item;
        item = next;
    }
    return item;
}

}  // namespace

AdvertiserDetailWindow::AdvertiserDetailWindow(const QString& address,
                                               std::shared_ptr<AdvertiserTracker> tracker,
                                               const SightingTable& table, QWidget* parent,
                                               std::shared_ptr<RoomTracker> rooms)
    : QWidget(parent, Qt::Window),
      address_(address),
      tracker_(std::move(tracker)),
      history_(tracker_->Watch(address.toStdString())),
      table_(table) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("advertiserDetail"));
    setWindowTitle(address);
    resize(1000, 700);

    auto* form = new QFormLayout;
    auto* addressLabel = new QLabel(address, this);
    addressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nameLabel_ = new QLabel(this);
    companyLabel_ = new QLabel(this);
    beaconLabel_ = new QLabel(this);
    beaconLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    countLabel_ = new QLabel(this);
    rateLabel_ = new QLabel(this);
    form->addRow(tr("地址："), addressLabel);
    identity_ = std::make_unique<FollowedIdentity>(this, form, addressLabel);
    form->addRow(tr("名称："), nameLabel_);
    form->addRow(tr("厂商："), companyLabel_);
    form->addRow(tr("信标："), beaconLabel_);
    form->addRow(tr("接收次数："), countLabel_);
    form->addRow(tr("接收速率："), rateLabel_);
    sensorLabel_ = new QLabel(this);
    sensorLabel_->setObjectName(QStringLiteral("sensorReading"));
    sensorLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sensorLabel_->setWordWrap(true);
    valueChooser_ = new QComboBox(this);
    valueChooser_->setObjectName(QStringLiteral("sensorValueChooser"));
    valueChooser_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    valueChooser_->setEnabled(false);
    valueChooser_->setToolTip(tr("在 RSSI 图表旁绘制的传感器数值"));
    auto* chooserRow = new QHBoxLayout;
    chooserRow->addWidget(valueChooser_);
    chooserRow->addStretch(1);
    form->addRow(tr("传感器："), sensorLabel_);
    form->addRow(tr("图表数值："), chooserRow);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("advertTree"));
    tree_->setHeaderLabels({tr("字段"), tr("值")});
    tree_->setMouseTracking(true);
    // Both columns are as wide as their longest text, the values at least to the right edge;
    // a value wider than that scrolls rather than being cut off.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(QHeaderView::Interactive);
    tree_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    tree_->viewport()->installEventFilter(this);
    hex_ = new QPlainTextEdit(this);
    hex_->setObjectName(QStringLiteral("advertHex"));
    hex_->setReadOnly(true);
    hex_->setLineWrapMode(QPlainTextEdit::NoWrap);
    hex_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Wide enough for a whole line: offset, sixteen bytes and their characters.
    hex_->setMinimumWidth(hex_->fontMetrics().horizontalAdvance(
                              QString(kAsciiColumn + kBytesPerHexLine + 1, QLatin1Char('0'))) +
                          2 * hex_->frameWidth() + 2 * int(hex_->document()->documentMargin()) + 8);
    FitHexHeight(0);
    chart_ = std::make_unique<RssiChart>(this);

    // The tree above the bytes, as packet tools show them: the tree gets the window's width
    // for its field names and values, and the hex view, whose lines are of a fixed width,
    // only the height of the advert's few lines.
    auto* advert = new QWidget;
    auto* advertLayout = new QVBoxLayout(advert);
    advertLayout->setContentsMargins(0, 0, 0, 0);
    advertLayout->addWidget(tree_, 1);
    advertLayout->addWidget(hex_);
    auto* parts = new QSplitter(Qt::Vertical);
    parts->addWidget(advert);
    if (rooms) {
        // The RSSI chart keeps its place, with the gateways' tab beside it.
        auto* charts = new QTabWidget;
        charts->setObjectName(QStringLiteral("detailCharts"));
        charts->addTab(chart_->widget(), QStringLiteral("RSSI"));
        gateways_ = new GatewayHearingsView(address, std::move(rooms));
        charts->addTab(gateways_, tr("网关"));
        parts->addWidget(charts);
    } else {
        parts->addWidget(chart_->widget());
    }
    parts->setStretchFactor(0, 3);
    parts->setStretchFactor(1, 2);
    events_ = new SensorEventList;
    parts->addWidget(events_);
    parts->setStretchFactor(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(parts, 1);

    // The field under the mouse, or else the current one, is the one shown in the hex.
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { HighlightItem(item); });
    connect(tree_, &QTreeWidget::itemEntered, this,
            [this](QTreeWidgetItem* item) { HighlightItem(item); });
    connect(tree_, &QTreeWidget::viewportEntered, this,
            [this] { HighlightItem(tree_->currentItem()); });

    connect(valueChooser_, &QComboBox::currentIndexChanged, this,
            &AdvertiserDetailWindow::ChartChosenValue);

    Refresh();
}

AdvertiserDetailWindow::~AdvertiserDetailWindow() {
    tracker_->Unwatch(history_);
}

void AdvertiserDetailWindow::FollowIdentity(const QString& identity) {
    tracker_->Follow(history_, identity.toStdString());
    identity_->Show(history_);
}

void AdvertiserDetailWindow::Refresh() {
    // A forgotten advertiser heard again: the window shows it as if it had opened now.
    if (history_.generation != generationShown_) {
        generationShown_ = history_.generation;
        chart_->Clear();
        pointsShown_ = 0;
        sensorPointsShown_ = 0;
    }
    // The reports' points first: they set the chart's start, which the sensor values charted
    // when the reading below fills the chooser are placed by.
    const bool newPoints = history_.points.size() != pointsShown_ || pointsShown_ == 0;
    if (newPoints) {
        chart_->Append(history_.points, pointsShown_);
        pointsShown_ = history_.points.size();
    }
    if (history_.advVersion != advVersionShown_) {
        advVersionShown_ = history_.advVersion;
        advShown_ = history_.latestAdv;
        dissection_ = history_.latestDissection;
        facts_ = history_.latestFacts;
        BuildTree();
        ShowHex();
        ShowSensorReading();
    }
    if (newPoints) {
        identity_->Show(history_);
        UpdateLabels();
    }
    if (history_.sensorPoints.size() != sensorPointsShown_) {
        chart_->AppendValues(history_.sensorPoints, sensorPointsShown_);
        sensorPointsShown_ = history_.sensorPoints.size();
    }
    events_->Show(history_);
}

void AdvertiserDetailWindow::ShowSensorReading() {
    const SensorReading& reading = tracker_->LatestReading(history_);
    // An advertiser may send other adverts between its readings (a scan response with its
    // name): the last reading stays shown until the next one.
    if (!reading.Recognised())
        return;
    QStringList parts;
    for (const SensorValue& value : reading.values)
        parts << SensorValueName(value.key) + QLatin1Char(' ') + SensorValueDisplay(value);
    QString text = QString::fromUtf8(reading.brand ? reading.brand : "") + QLatin1Char(' ') +
                   QString::fromUtf8(reading.model);
    if (!parts.isEmpty())
        text += QStringLiteral("  ") + parts.join(QStringLiteral(" · "));
    if (reading.wrongKey)
        text += QStringLiteral("  ") + tr("（已加密，密钥不符）");
    else if (reading.encrypted)
        text += QStringLiteral("  ") + tr("（已加密，没有密钥）");
    for (const std::string& reason : reading.dropped)
        text += QLatin1Char('\n') + tr("不可能的读数：%1").arg(Text(reason));
    sensorLabel_->setText(text);

    if (reading.values.empty())
        return;
    // The chart starts on the first value that says something of the world; a beacon's
    // major and minor are its name, and the RSSI is all there is to chart of it. The first
    // entry charts the RSSI alone.
    const bool first = valueChooser_->count() == 0;
    if (first)
        valueChooser_->addItem(tr("仅 RSSI"), QString());
    QString start;
    // New keys join the chooser; the one chosen stays chosen.
    for (const SensorValue& value : reading.values) {
        const QString key = QString::fromLatin1(value.key);
        if (valueChooser_->findData(key) < 0)
            valueChooser_->addItem(SensorValueLabel(value), key);
        if (first && start.isEmpty() && !IsBeaconIdentity(value.key))
            start = key;
    }
    if (!start.isEmpty())
        valueChooser_->setCurrentIndex(valueChooser_->findData(start));
    valueChooser_->setEnabled(true);
}

void AdvertiserDetailWindow::ChartChosenValue() {
    const QString key = valueChooser_->currentData().toString();
    chart_->ShowValue(key.toStdString(), valueChooser_->currentText(), history_.sensorPoints);
    sensorPointsShown_ = history_.sensorPoints.size();
}

void AdvertiserDetailWindow::UpdateLabels() {
    const AdvertSummary summary = SummarizeAdvert(dissection_, facts_, advShown_.data());
    QString name = Text(summary.name);
    std::optional<size_t> row = table_.Find(history_.address);
    if (name.isEmpty() && row)
        name = QString::fromLatin1(table_[*row].name);
    nameLabel_->setText(name);
    companyLabel_->setText(Text(summary.company));
    beaconLabel_->setText(summary.kind.empty()
                              ? QString()
                              : Text(summary.kind) + QStringLiteral("  ") + Text(summary.identity));
    const int session = row ? table_[*row].count : 0;
    countLabel_->setText(
        tr("窗口打开后 %1 次，本次会话共 %2 次").arg(history_.reports).arg(session));
    // Reports per second over the last seconds, or over all of them when they span less.
    const auto& points = history_.points;
    if (points.size() < 2) {
        rateLabel_->setText(QString());
        return;
    }
    const double last = points.back().seconds;
    size_t first = points.size() - 1;
    // A report later than the last by more than scanners' reports come out of order belongs
    // to another stretch of time (live reports before a replay of an older capture).
    auto counts = [&](size_t k) {
        const double before = last - points[k].seconds;
        return before >= -kOutOfOrderSeconds && before <= kRateWindowSeconds;
    };
    while (first > 0 && counts(first - 1))
        --first;
    const double span = last - points[first].seconds;
    rateLabel_->setText(
        span > 0 ? tr("%1 次/秒").arg(double(points.size() - 1 - first) / span, 0, 'f', 1)
                 : QString());
}

void AdvertiserDetailWindow::BuildTree() {
    const std::vector<int> kept = PathOf(tree_->currentItem());
    tree_->clear();
    const uint8_t* block = advShown_.data();
    for (const AdStructure& s : dissection_.structures) {
        QString title = QString::fromUtf8(s.name);
        if (s.hasType)
            title += QStringLiteral(" (0x%1)").arg(s.type, 2, 16, QLatin1Char('0'));
        auto* top = MakeItem(title,
                             s.problem ? tr("格式错误：%1").arg(QString::fromUtf8(s.problem))
                                       : tr("长度 %1").arg(s.lengthByte),
                             s.offset, s.size);
        tree_->addTopLevelItem(top);
        // Each field's parent is the last field one level up.
        std::vector<QTreeWidgetItem*> parents = {top};
        for (uint32_t k = s.firstField; k < s.firstField + s.fieldCount; ++k) {
            const Field& field = dissection_.fields[k];
            auto* item = MakeItem(QString::fromUtf8(field.name), Text(ValueText(field, block)),
                                  field.offset, field.length);
            parents.resize(std::min(parents.size(), size_t(field.depth) + 1));
            parents.back()->addChild(item);
            parents.push_back(item);
        }
    }
    tree_->expandAll();
    if (!kept.empty())
        tree_->setCurrentItem(ItemAt(tree_, kept));
    FitColumns();
}

void AdvertiserDetailWindow::FitColumns() {
    tree_->resizeColumnToContents(0);
    tree_->resizeColumnToContents(1);
    const int room = tree_->viewport()->width() - tree_->columnWidth(0);
    if (tree_->columnWidth(1) < room)
        tree_->setColumnWidth(1, room);
}

void AdvertiserDetailWindow::FitHexHeight(int lines) {
    lines = std::clamp(lines, 1, kMostHexLines);
    const int height = lines * hex_->fontMetrics().lineSpacing() + 2 * hex_->frameWidth() +
                       2 * int(hex_->document()->documentMargin()) + 4;
    hex_->setFixedHeight(height);
}

bool AdvertiserDetailWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    return QWidget::eventFilter(watched, event);
}

void AdvertiserDetailWindow::ShowHex() {
    QString text;
    for (size_t line = 0; line * kBytesPerHexLine < advShown_.size(); ++line) {
        QString hex, ascii;
        for (int k = 0; k < kBytesPerHexLine; ++k) {
            const size_t at = line * kBytesPerHexLine + size_t(k);
            if (at < advShown_.size()) {
                const uint8_t b = advShown_[at];
                hex += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0'));
                ascii += b >= 0x20 && b < 0x7F ? QChar(b) : QChar('.');
            } else {
                hex += QStringLiteral("   ");
            }
        }
        if (line)
            text += QLatin1Char('\n');
        text += QStringLiteral("%1  ").arg(line * kBytesPerHexLine, 4, 16, QLatin1Char('0')) + hex +
                QLatin1Char(' ') + ascii;
    }
    hex_->setPlainText(text);
    FitHexHeight(int((advShown_.size() + kBytesPerHexLine - 1) / kBytesPerHexLine));
    HighlightItem(tree_->currentItem());
}

void AdvertiserDetailWindow::HighlightItem(QTreeWidgetItem* item) {
    if (!item) {
        HighlightBytes(0, 0);
        return;
    }
    HighlightBytes(item->data(0, kOffsetRole).toInt(), item->data(0, kLengthRole).toInt());
}

void AdvertiserDetailWindow::HighlightBytes(int offset, int length) {
    QList<QTextEdit::ExtraSelection> selections;
    QTextCharFormat format;
    format.setBackground(palette().highlight());
    format.setForeground(palette().highlightedText());
    const int end = std::min(offset + length, int(advShown_.size()));
    // One selection per hex line and per ASCII line the bytes touch.
    for (int at = offset; at < end;) {
        const int line = at / kBytesPerHexLine;
        const int lineEnd = std::min(end, (line + 1) * kBytesPerHexLine);
        const QTextBlock block = hex_->document()->findBlockByNumber(line);
        const int first = at % kBytesPerHexLine, count = lineEnd - at;
        for (const auto& [start, size] : {std::pair{kHexColumn + 3 * first, 3 * count - 1},
                                          std::pair{kAsciiColumn + first, count}}) {
            QTextEdit::ExtraSelection selection;
            selection.format = format;
            selection.cursor = QTextCursor(block);
            selection.cursor.setPosition(block.position() + start);
            selection.cursor.setPosition(block.position() + start + size, QTextCursor::KeepAnchor);
            selections.push_back(selection);
        }
        at = lineEnd;
    }
    hex_->setExtraSelections(selections);
}

}  // namespace quorrel
