// SPDX-License-Identifier: GPL-3.0-or-later
// What an advertiser's detail window shows, read from its widgets as a person sees them: the
// summary's fields, the advert's tree and hex view, the sensor's line and the chart's points.
#pragma once

#include <qcustomplot.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTreeWidget>

namespace quorrel::testing {

inline QTreeWidget* AdvertTree(const QWidget* window) {
    return window->findChild<QTreeWidget*>(QStringLiteral("advertTree"));
}

inline QPlainTextEdit* AdvertHex(const QWidget* window) {
    return window->findChild<QPlainTextEdit*>(QStringLiteral("advertHex"));
}

inline QComboBox* ValueChooser(const QWidget* window) {
    return window->findChild<QComboBox*>(QStringLiteral("sensorValueChooser"));
}

inline QString SensorLine(const QWidget* window) {
    return window->findChild<QLabel*>(QStringLiteral("sensorReading"))->text();
}

// The summary's fields below the address, one line each: name, company, beacon, the report
// counts and the rate.
inline QString SummaryLines(const QWidget* window) {
    const auto* form = window->findChild<QFormLayout*>();
    QStringList lines;
    for (int row = 1; row <= 5; ++row) {
        const auto* label =
            qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        lines << (label ? label->text() : QString());
    }
    return lines.join(QLatin1Char('\n'));
}

// The chart's points: one per report, and the charted sensor value's.
inline int ChartPoints(const QWidget* window) {
    return window->findChild<QCPGraph*>(QStringLiteral("reportPointsGraph"))->dataCount();
}

inline int ChartValuePoints(const QWidget* window) {
    return window->findChild<QCPGraph*>(QStringLiteral("sensorValueGraph"))->dataCount();
}

}  // namespace quorrel::testing
