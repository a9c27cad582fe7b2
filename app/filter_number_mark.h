// SPDX-License-Identifier: GPL-3.0-or-later
// Marks a number field of the receive filter whose text is not a whole number: its text turns
// red and its tooltip says why. The filter itself is untouched: such a field acts as an empty
// one, and the mark only tells the user so.
#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace quorrel {

class FilterNumberMark : public QObject {
    Q_OBJECT
public:
    // `edit` must outlive this object; its tooltip as it stands now is the one kept for
    // valid texts.
    explicit FilterNumberMark(QLineEdit& edit);

    // Whether the field holds a text that is not a number now.
    bool marked() const { return marked_; }

private:
    void Check(const QString& text);

    QLineEdit& edit_;
    QString plainToolTip_;
    bool marked_ = false;
};

}  // namespace quorrel
