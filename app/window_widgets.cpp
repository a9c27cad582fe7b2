// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_widgets.h"

#include "app/sensor_page.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <type_traits>

#include "app/rooms_page.h"
#include "app/search_field.h"
#include "app/view_sorting.h"

namespace quorrel {

WindowWidgets WidgetsOf(const QWidget& window) {
    auto find = [&window](auto*& found, const char* name) {
        using Found = std::remove_reference_t<decltype(*found)>;
        found = window.findChild<Found*>(QString::fromLatin1(name));
    };
    WindowWidgets w{};
    find(w.DevListBox, "DevListBox");
    find(w.btnexport, "btnexport");
    find(w.btnclear, "btnclear");
    find(w.Button1, "Button1");
    find(w.PopupMenu1, "PopupMenu1");
    find(w.N1, "N1");
    find(w.N01, "N01");
    find(w.chkstoprev, "chkstoprev");
    find(w.chkshowpkg, "chkshowpkg");
    find(w.PageControl1, "PageControl1");
    find(w.ListView1, "ListView1");
    find(w.ListView2, "ListView2");
    find(w.GroupBox1, "GroupBox1");
    find(w.Label5, "Label5");
    find(w.edtRSSI, "edtRSSI");
    find(w.edtmac, "edtmac");
    find(w.edtMacNo, "edtMacNo");
    find(w.edtname, "edtname");
    find(w.edttimes, "edttimes");
    find(w.chkibeacon, "chkibeacon");
    find(w.chkfilter, "chkfilter");
    find(w.Memo1, "Memo1");
    find(w.StatusBar1, "StatusBar1");
    find(w.Timer1, "Timer1");
    find(w.statsView, "statsView");
    find(w.recordView, "recordView");
    find(w.edtSearch, "edtSearch");
    find(w.sensorPage, "sensors");
    find(w.roomsPage, "rooms");
    find(w.TabSheet1, "TabSheet1");
    find(w.TabSheet2, "TabSheet2");
    find(w.TabSheet3, "TabSheet3");
    return w;
}

}  // namespace quorrel
