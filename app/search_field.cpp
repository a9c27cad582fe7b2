// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/search_field.h"

#include <QEvent>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "app/models/sorted_view_model.h"

namespace quorrel {

SearchField::SearchField(QTabWidget* pages, std::vector<SortedViewModel*> views, QWidget* window)
    : QLineEdit(window), pages_(pages), views_(std::move(views)) {
    setObjectName(QStringLiteral("edtSearch"));
    setPlaceholderText(tr("搜索 MAC、名称、备注 (Ctrl+F)"));
    setToolTip(tr("只显示 MAC、名称或备注包含此文字的行（不区分大小写）；Esc 清除"));
    setClearButtonEnabled(true);
    typingPause_.setSingleShot(true);
    typingPause_.setInterval(kTypingPauseMs);
    connect(&typingPause_, &QTimer::timeout, this, &SearchField::ApplyNow);
    connect(this, &QLineEdit::textChanged, this, &SearchField::TextChanged);

    auto* focus = new QShortcut(QKeySequence::Find, window);
    connect(focus, &QShortcut::activated, this, [this] {
        setFocus(Qt::ShortcutFocusReason);
        selectAll();
    });
    auto* clearText = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    clearText->setContext(Qt::WidgetShortcut);
    connect(clearText, &QShortcut::activated, this, &QLineEdit::clear);

    pages_->installEventFilter(this);
    pages_->tabBar()->installEventFilter(this);
    Place();
    raise();
}

bool SearchField::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        Place();
    return QLineEdit::eventFilter(watched, event);
}

// The field keeps its width while the tabs leave it room, as they do in the designed window;
// a page added after the designed ones (the fleet's Rooms) may need more of the strip, and the
// field then gets narrower, down to kMinWidth, rather than cover a tab.
void SearchField::Place() {
    constexpr int kGap = 4;
    const QRect pages = pages_->geometry();
    const QTabBar* tabs = pages_->tabBar();
    const int height = std::max(tabs->sizeHint().height() - 2, 18);
    const int tabsEnd = pages.left() + tabs->x() +
                        (tabs->count() ? tabs->tabRect(tabs->count() - 1).right() + 1 : 0);
    const int width = std::clamp(pages.right() + 1 - tabsEnd - kGap, kMinWidth, kWidth);
    setGeometry(pages.right() + 1 - width, pages.top(), width, height);
}

void SearchField::TextChanged(const QString& text) {
    if (text.trimmed().isEmpty())
        ApplyNow();
    else
        typingPause_.start();
}

void SearchField::ApplyNow() {
    typingPause_.stop();
    for (SortedViewModel* view : views_)
        view->SetSearchText(text().trimmed());
}

}  // namespace quorrel
