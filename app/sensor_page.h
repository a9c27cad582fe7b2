// SPDX-License-Identifier: GPL-3.0-or-later
// The Sensors tab, the last of the window's pages: one row per recognised sensor, sortable by
// a header click and narrowed by the search field as the other views are, fed by a tap of
// the report feed and shown on the window's view timer.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QTabWidget;
class QTableView;
class QWidget;

namespace quorrel {

class Pipeline;
class SensorKeyring;
class SensorRows;
class SensorTableModel;
class SortedView;
class SortedViewModel;

class SensorPage : public QObject {
    Q_OBJECT
public:
    // Adds the page after the pages already in `pages` and adds the tap to `pipeline`.
    SensorPage(QTabWidget* pages, Pipeline& pipeline, QObject* parent);

    // The window's one keyring (see LoadWindowSensorKeyring), for its pipeline's options:
    // `log` takes the line that says the keys file cannot be used, and the lines that say an
    // advertiser's key does not fit.
    static std::shared_ptr<SensorKeyring> LoadKeyring(std::function<void(const QString&)> log);

    QWidget* page() const { return page_; }
    QTableView* view() const { return view_; }
    SensorTableModel& model() { return *model_; }
    SortedViewModel& sortedModel();
    // Shows what the reports since the last call changed; the window's view timer calls it.
    void Flush();
    void Clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Widens the readings to the view's right edge, never below their own width.
    void FillWithReadings();

    QWidget* page_;
    QTableView* view_;
    QWidget* viewport_ = nullptr;  // the view's, whose size the readings follow
    std::shared_ptr<SensorRows> rows_;
    SensorTableModel* model_;
    SortedView* sorted_;
};

}  // namespace quorrel
