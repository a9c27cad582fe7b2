// SPDX-License-Identifier: GPL-3.0-or-later
#include "sightings/stats_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quorrel {
namespace {

// Applies the listener's calls to its own copy of the rows, the way a Qt item model and its
// view do, and checks that every begin is matched by its end.
class MirrorListener : public StatsRowsListener {
public:
    // The mirror starts empty and grows by notifications alone, so the listener must be attached
    // before the first row exists.
    explicit MirrorListener(const StatsRows& rows) : rows_(rows) {}

    // The table index behind each row, in row order.
    std::vector<size_t> mirror;
    std::vector<size_t> changedRows;  // rows reported changed since the last Reset()
    bool resetSeen = false;

    void BeginInsertRow(size_t row) override { Begin('i', row); }
    // The new index is read here and not at the begin, because the row is only sure to be in rows_
    // once the insertion has ended. An inserted row also counts as changed, since a view paints it
    // anyway.
    void EndInsertRow() override {
        End('i');
        mirror.insert(mirror.begin() + long(pending_), rows_.RecordAt(pending_));
        changedRows.push_back(pending_);
    }
    void BeginRemoveRow(size_t row) override {
        Begin('r', row);
        ASSERT_LT(row, mirror.size());
    }
    void EndRemoveRow() override {
        End('r');
        mirror.erase(mirror.begin() + long(pending_));
    }
    // Must come outside a begin/end pair, when mirror and rows agree on what a row number means.
    void RowChanged(size_t row) override {
        ASSERT_EQ(open_, 0);
        ASSERT_LT(row, mirror.size());
        changedRows.push_back(row);
    }
    void BeginReset() override { Begin('s', 0); }
    // Takes over the rows afresh without listing them as changed; resetSeen tells the test to skip
    // its repaint check, as a reset repaints everything.
    void EndReset() override {
        End('s');
        mirror.clear();
        for (size_t row = 0; row < rows_.size(); ++row)
            mirror.push_back(rows_.RecordAt(row));
        resetSeen = true;
    }
    // Forgets the notes of one step but keeps the mirror, which has to be carried from step to
    // step by the calls alone.
    void Reset() {
        changedRows.clear();
        resetSeen = false;
    }

private:
    // The end calls carry no row, so it is kept in pending_ until then. open_ holds 'i', 'r' or
    // 's' while a change is under way and 0 otherwise, which lets a nested or mismatched pair
    // fail.
    void Begin(char kind, size_t row) {
        ASSERT_EQ(open_, 0) << "nested begin";
        open_ = kind;
        pending_ = row;
    }
    void End(char kind) {
        ASSERT_EQ(open_, kind) << "end without its begin";
        open_ = 0;
    }

    const StatsRows& rows_;
    char open_ = 0;
    size_t pending_ = 0;
};

// The expected answer, worked out the slow way: the indexes of passing records in rising table
// order. Comparing with it therefore checks the order of the rows as well.
std::vector<size_t> FromScratch(const SightingTable& table, const ReceiveFilter& filter) {
    std::vector<size_t> rows;
    for (size_t i = 0; i < table.size(); ++i) {
        if (PassesStatsFilter(filter, table[i]))
            rows.push_back(i);
    }
    return rows;
}

std::vector<size_t> Shown(const StatsRows& rows) {
    std::vector<size_t> shown;
    for (size_t row = 0; row < rows.size(); ++row)
        shown.push_back(rows.RecordAt(row));
    return shown;
}

TEST(StatsRows, IncrementalRowsEqualAFullRebuildUnderRandomReportsAndFilters) {
    // A fixed seed, so that the step named in a failure comes up again in the next run.
    std::mt19937 random(20240607);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Besides plain numbers there is text that is no number and a number between blanks, so odd
    // input goes through the same comparison.
    const char* const rssiTexts[] = {"", "-60", "-75", "abc", " -90 "};
    const char* const timesTexts[] = {"", "2", "5"};
    const char* const macTexts[] = {"", "0a", "1", ":0"};
    const char* const nameTexts[] = {"", "Tag", "a"};
    const char* const names[] = {"Tag-1", "tag", "Beta", ""};

    SightingTable table;
    StatsRows rows;
    MirrorListener listener(rows);
    rows.SetListener(&listener);
    FilterTexts texts;
    for (int step = 0; step < 20000; ++step) {
        // Roughly 330 edits in 20000 steps. Between them the filter stands still, and the rows
        // change through the touched record alone.
        if (pick(60) == 0) {  // the user edits the filter
            texts.enabled = pick(4) != 0;
            texts.rssi = rssiTexts[pick(5)];
            texts.times = timesTexts[pick(3)];
            texts.mac = macTexts[pick(4)];
            texts.macNot = macTexts[pick(4)];
            texts.name = nameTexts[pick(3)];
            texts.beaconsOnly = pick(3) == 0;
        }
        // Both are cleared together, because the rows index into the table.
        if (pick(4000) == 0) {  // Clear
            table.Clear();
            rows.Clear();
        }
        // 17 characters and the terminator. With at most 300 different addresses, known records
        // are hit again and again while new ones still turn up.
        char address[18];
        std::snprintf(address, sizeof address, "00:00:00:00:%02X:%02X", pick(3), pick(100));
        size_t touched = table.RecordSighting(address, -40 - pick(60), step);
        // Name and remark are set before the refresh, since either can move the record into or out
        // of the view.
        if (pick(5) == 0)
            table.SetSightingName(address, names[pick(4)]);
        if (pick(20) == 0)
            table.SetSightingRemark(address, "[IBEACON]");

        // Also drops whatever a clear above reported, so that the notes speak of this refresh
        // alone.
        listener.Reset();
        ReceiveFilter filter = ReadReceiveFilter(texts);
        rows.Refresh(table, filter, touched);
        // The first check finds wrong rows; the second finds right rows that were announced
        // wrongly, which would leave a view out of step.
        ASSERT_EQ(Shown(rows), FromScratch(table, filter)) << "step " << step;
        ASSERT_EQ(listener.mirror, Shown(rows)) << "step " << step;
        // A shown record that the report touched must be repainted.
        if (std::optional<size_t> row = rows.RowOfRecord(touched); row && !listener.resetSeen) {
            ASSERT_NE(std::find(listener.changedRows.begin(), listener.changedRows.end(), *row),
                      listener.changedRows.end())
                << "step " << step;
        }
    }
}

TEST(StatsRows, FilterChangeShowsOnlyAtTheNextRefresh) {
    SightingTable table;
    StatsRows rows;
    table.RecordSighting("A", -80, 0);
    table.RecordSighting("B", -50, 0);
    // The last argument is the index of the record just touched, here the second one, or nullopt
    // when there is none.
    rows.Refresh(table, ReadReceiveFilter(FilterTexts{}), 1);  // filter off
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.RowOfRecord(1), 1u);

    FilterTexts on;
    on.enabled = true;
    // Nothing changes until a refresh brings the new filter; then record 0 is hidden and
    // record 1 takes row 0.
    rows.Refresh(table, ReadReceiveFilter(on), std::nullopt);
    // The default floor of -68 hides -80 and keeps -50. RecordAt and RowOfRecord are inverses for
    // shown records; a hidden one has no row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.RecordAt(0), 1u);
    EXPECT_EQ(rows.RowOfRecord(0), std::nullopt);
}

TEST(StatsRows, EmptyTableGivesNoRows) {
    SightingTable table;
    StatsRows rows;
    rows.Refresh(table, ReadReceiveFilter(FilterTexts{}), std::nullopt);
    EXPECT_EQ(rows.size(), 0u);
}

}  // namespace
}  // namespace quorrel
