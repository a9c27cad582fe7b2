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
class SensorKeys;
class SensorRows;
class SensorTableModel;
class SortedView;
class SortedViewModel;

class SensorPage : public QObject {
    Q_OBJECT
public:
    // Adds the page after the pages already in `pages`, loads the keys file when there is one
    // and adds the tap to `pipeline`. `log` takes the lines for the window's log.
    SensorPage(QTabWidget* pages, Pipeline& pipeline, std::function<void(const QString&)> log,
               QObject* parent);

    QWidget* page() const { return page_; }
    QTableView* view() const { return view_; }
    SensorTableModel& model() { return *model_; }
    SortedViewModel& sortedModel();
    // The keys of the advertisers that encrypt, for the detail windows; may be null.
    std::shared_ptr<const SensorKeys> keys() const { return keys_; }

    // Shows what the reports since the last call changed; the window's view timer calls it.
    void Flush();
    void Clear();

private:
    QWidget* page_;
    QTableView* view_;
    std::shared_ptr<SensorRows> rows_;
    std::shared_ptr<const SensorKeys> keys_;
    SensorTableModel* model_;
    SortedView* sorted_;
};

}  // namespace quorrel
