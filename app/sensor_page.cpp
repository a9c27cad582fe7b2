// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sensor_page.h"

#include <QEvent>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/qt_text.h"
#include "app/sensor_reader.h"
#include "app/sensor_table_model.h"
#include "app/sensor_tap.h"
#include "app/table_export_view.h"
#include "app/table_page.h"
#include "app/view_sorting.h"
#include "pipeline/pipeline.h"

namespace quorrel {

namespace {

// Pixels at 96 dpi: an address, a brand, a model name, a line of readings, a battery and a
// time as the statistics view shows it.
constexpr int kColumnWidths[SensorTableModel::kColumnCount] = {106, 80, 130, 220, 50, 130};

}  // namespace

SensorPage::SensorPage(QTabWidget* pages, Pipeline& pipeline, QObject* parent)
    : QObject(parent), rows_(std::make_shared<SensorRows>()) {
    setObjectName(QStringLiteral("sensors"));
    const TablePage made = AddTablePage(pages, tr("传感器"), QStringLiteral("sensorPage"),
                                        QStringLiteral("sensorList"));
    page_ = made.page;
    view_ = made.view;
    // The readings take the room a wider window gives, not the time after them: a sensor
    // with many values then shows them all.
    view_->horizontalHeader()->setStretchLastSection(false);
    viewport_ = view_->viewport();
    viewport_->installEventFilter(this);
    OfferTableForExport(page_, view_, "sensors");

    model_ = new SensorTableModel(rows_, this);
    sorted_ = new SortedView(view_, *model_, std::make_unique<SensorRowSource>(*model_), this);
    for (int column = 0; column < SensorTableModel::kColumnCount; ++column)
        view_->setColumnWidth(column, kColumnWidths[column]);

    pipeline.AddTap(std::make_unique<SensorTap>(
        rows_, [this](const std::vector<std::string>& addresses) { model_->Forget(addresses); }));
}

std::shared_ptr<SensorKeyring> SensorPage::LoadKeyring(std::function<void(const QString&)> log) {
    std::string problem;
    // Said once per advertiser, and never the key itself.
    auto wrongKey = [log](const std::string& address) {
        if (log)
            log(tr("%1 的传感器密钥不符，其加密读数未显示").arg(FromBytes(address)));
    };
    std::shared_ptr<SensorKeyring> keyring = LoadWindowSensorKeyring(problem, wrongKey);
    if (!problem.empty() && log)
        log(tr("传感器密钥文件无法使用：%1").arg(FromBytes(problem)));
    return keyring;
}

bool SensorPage::eventFilter(QObject* watched, QEvent* event) {
    // The type first: the viewport also sends events while the view is being destroyed, when
    // the view can no longer be asked for anything.
    if (event->type() == QEvent::Resize && watched == viewport_)
        FillWithReadings();
    return QObject::eventFilter(watched, event);
}

void SensorPage::FillWithReadings() {
    int others = 0;
    for (int column = 0; column < SensorTableModel::kColumnCount; ++column) {
        if (column != SensorTableModel::kReadings)
            others += view_->columnWidth(column);
    }
    view_->setColumnWidth(
        SensorTableModel::kReadings,
        std::max(kColumnWidths[SensorTableModel::kReadings], view_->viewport()->width() - others));
}

SortedViewModel& SensorPage::sortedModel() {
    return sorted_->model();
}

void SensorPage::Flush() {
    model_->Sync();
    sorted_->model().Flush();
}

void SensorPage::Clear() {
    model_->Clear();
}

}  // namespace quorrel
