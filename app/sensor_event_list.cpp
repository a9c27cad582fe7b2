// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sensor_event_list.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <cstring>

#include "app/sensor_value_names.h"

namespace quorrel {

namespace {

// Lists an advertiser's recent events as rows of a tree widget, newest on top, and stays hidden
// while there are none. Show compares the history's generation and its count of added events with
// the pair it drew last, and rebuilds the whole list when either differs. For each row, TypeName
// looks up the event's type in a fixed table and translates the text found there.
struct TypeText {
    const char* type;
    const char* name;  // the Chinese source text, translated in the "SensorEventList" context
};

// Every type dissect/sensors/sensor_events.cpp gives.
constexpr TypeText kTypes[] = {
    {"press", QT_TRANSLATE_NOOP("SensorEventList", "按下")},
    {"double_press", QT_TRANSLATE_NOOP("SensorEventList", "双击")},
    {"triple_press", QT_TRANSLATE_NOOP("SensorEventList", "三击")},
    {"long_press", QT_TRANSLATE_NOOP("SensorEventList", "长按")},
    {"long_double_press", QT_TRANSLATE_NOOP("SensorEventList", "长按后双击")},
    {"long_triple_press", QT_TRANSLATE_NOOP("SensorEventList", "长按后三击")},
    {"hold_press", QT_TRANSLATE_NOOP("SensorEventList", "按住")},
    {"rotate_left", QT_TRANSLATE_NOOP("SensorEventList", "向左旋转")},
    {"rotate_right", QT_TRANSLATE_NOOP("SensorEventList", "向右旋转")},
    {"entry", QT_TRANSLATE_NOOP("SensorEventList", "进入")},
    {"exit", QT_TRANSLATE_NOOP("SensorEventList", "离开")},
    {"other", QT_TRANSLATE_NOOP("SensorEventList", "其他")},
};

}  // namespace

SensorEventList::SensorEventList(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("sensorEvents"));
    setHeaderLabels({tr("时间"), tr("数值"), tr("事件"), tr("次数")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    hide();
}

// Compares characters, not pointers, so `type` may come from any storage but must not be null. A
// type missing from the table is shown as its own raw text rather than as a blank cell.
QString SensorEventList::TypeName(const char* type) {
    for (const TypeText& entry : kTypes) {
        if (std::strcmp(entry.type, type) == 0)
            return QCoreApplication::translate("SensorEventList", entry.name);
    }
    return QString::fromLatin1(type);
}

void SensorEventList::Show(const AdvertiserHistory& history) {
    // Both numbers have to match: a restarted history could reach the same event count, and one
    // generation keeps gaining events.
    if (history.generation == generationShown_ && history.eventsAdded == eventsShown_)
        return;
    generationShown_ = history.generation;
    eventsShown_ = history.eventsAdded;
    clear();
    // The history holds a bounded few, oldest first: the newest go on top.
    for (auto event = history.events.rbegin(); event != history.events.rend(); ++event) {
        // Adding 0.5 before the truncating cast rounds to the nearest millisecond: 12.3456 s gives
        // 12346.1, then 12346.
        const QDateTime time =
            QDateTime::fromMSecsSinceEpoch(qint64(event->seconds * 1000.0 + 0.5));
        // Constructing the item with the tree as parent appends and hands over ownership, so the
        // next clear() deletes it.
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        item->setText(1, SensorValueName(event->event.key));
        item->setText(2, TypeName(event->event.type));
        item->setText(3, QString::number(event->event.count));
    }
    setVisible(!history.events.empty());
}

}  // namespace quorrel
