// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/filter_number_mark.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

#include "app/qt_text.h"
#include "sightings/receive_filter.h"

namespace quorrel {

namespace {

// Checks the field's text once at construction and again at each change, and derives the mark, the
// text colour and the tooltip from that one result.
const QColor kMarkColour(0xC0, 0x00, 0x00);

}  // namespace

// The field is the QObject parent and deletes the mark with itself. Its tooltip is copied before
// the first Check, which may replace it.
FilterNumberMark::FilterNumberMark(QLineEdit& edit)
    : QObject(&edit), edit_(edit), plainToolTip_(edit.toolTip()) {
    connect(&edit_, &QLineEdit::textChanged, this, &FilterNumberMark::Check);
    Check(edit_.text());
}

void FilterNumberMark::Check(const QString& text) {
    const std::string bytes = ToBytes(text);
    marked_ = !TrimText(bytes).empty() && !ReadFilterNumber(bytes).has_value();
    // Only the text colour changes: the alarm flashes the field's background, and each keeps
    // the other's colour.
    QPalette palette = edit_.palette();
    // The normal colour comes from the application's palette, since the field's own may still hold
    // the red of an earlier check.
    palette.setColor(QPalette::Text,
                     marked_ ? kMarkColour : QApplication::palette(&edit_).color(QPalette::Text));
    edit_.setPalette(palette);
    if (!marked_) {
        edit_.setToolTip(plainToolTip_);
        return;
    }
    QString reason = tr("“%1”不是整数，此项按空白处理").arg(text.trimmed());
    if (!plainToolTip_.isEmpty())
        reason += QStringLiteral("\n") + plainToolTip_;
    edit_.setToolTip(reason);
}

}  // namespace quorrel
