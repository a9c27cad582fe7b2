// SPDX-License-Identifier: GPL-3.0-or-later
// The search field: narrows both views to the rows whose address, name or remark contains
// its text, ignoring case, on top of the receive filter. Ctrl+F focuses it; Escape clears it.
#pragma once

#include <QLineEdit>
#include <QTimer>
#include <vector>

class QTabWidget;

namespace quorrel {

class SortedViewModel;

// It sits in the empty end of the page control's tab strip, so no designed control moves,
// and follows that end when the window is resized.
class SearchField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kWidth = 200;
    // How narrow it gets when pages added after the designed ones need the strip's end.
    static constexpr int kMinWidth = 120;
    // Each search rebuilds the views' order (a second or more for a million record rows), so
    // a text being typed is applied once the typing pauses; an emptied field applies at once.
    static constexpr int kTypingPauseMs = 250;

    SearchField(QTabWidget* pages, std::vector<SortedViewModel*> views, QWidget* window);

    // Applies the text now rather than after the pause.
    void ApplyNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    void TextChanged(const QString& text);

    QTabWidget* pages_;
    std::vector<SortedViewModel*> views_;
    QTimer typingPause_;
};

}  // namespace quorrel
