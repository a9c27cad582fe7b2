// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls found by their designed names, for the tests, the benchmarks
// and the screenshot tool, which drive the window as a user would and read what it shows.
// The window itself keeps its controls to itself; nothing in the program uses this.
#pragma once

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTimer;
class QWidget;

namespace quorrel {

class RoomsPage;
class SearchField;
class SensorPage;
class SortedView;

struct WindowWidgets {
    QListWidget* DevListBox;
    QPushButton* btnexport;
    QPushButton* btnclear;
    QPushButton* Button1;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* N01;
    QCheckBox* chkstoprev;
    QCheckBox* chkshowpkg;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QTableView* ListView1;
    QTableView* ListView2;
    QGroupBox* GroupBox1;
    QLabel* Label5;
    QLineEdit* edtRSSI;
    QLineEdit* edtmac;
    QLineEdit* edtMacNo;
    QLineEdit* edtname;
    QLineEdit* edttimes;
    QCheckBox* chkibeacon;
    QCheckBox* chkfilter;
    QPlainTextEdit* Memo1;
    QStatusBar* StatusBar1;
    QTimer* Timer1;
    // Beside the design: sorting by a header click and the search field.
    SortedView* statsView;
    SortedView* recordView;
    SearchField* edtSearch;
    // The last tab, after the designed ones: the recognised sensors.
    SensorPage* sensorPage;
    // The fleet's console only (--mqtt-source): its Rooms tab, after every other; else null.
    RoomsPage* roomsPage;
};

// Looks each control up under `window` by its name; a control that is not found is null.
WindowWidgets WidgetsOf(const QWidget& window);

}  // namespace quorrel
