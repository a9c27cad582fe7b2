// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "export/record_export_view.h"
#include "export/stats_export_view.h"
#include "export/tests/session_fixture.h"

namespace quorrel::testing {
namespace {

// Checks what the two export views report about themselves and their rows, using a session filled
// through the fixture. The statistics view must show one row per address and only those that pass
// the signal filter, while the record view must show one row per report. Reports go in first, and
// the view is then read as the export would read it.
TEST(StatsExportViewTest, ShowsTheFilteredRowsWithReadableNames) {
    SessionFixture fixture;
    fixture.Report("AA:AA:AA:AA:AA:01", -80, "weak");
    fixture.Report("AA:AA:AA:AA:AA:02", -50, "\xB2\xE2\xCA\xD4");  // GBK bytes
    fixture.frontend.texts.enabled = true;                         // edtRSSI holds -68
    fixture.Report("AA:AA:AA:AA:AA:02", -51);
    StatsExportView view(fixture.session, RegionalSettings{}, ExportFont{10, "Arial"}, {50, 60});

    EXPECT_EQ(view.FontSize(), 10);
    EXPECT_EQ(view.FontName(), "Arial");
    ASSERT_EQ(view.ColumnCount(), 9u);
    EXPECT_EQ(view.ColumnCaption(8), "备注");
    // The caller's widths, then the designed ones for the columns it did not give.
    EXPECT_EQ(view.ColumnWidth(0), 50);
    EXPECT_EQ(view.ColumnWidth(1), 60);
    EXPECT_EQ(view.ColumnWidth(2), 75);
    // -80 is weaker than the limit of -68, so only the second address remains.
    ASSERT_EQ(view.RowCount(), 1u);
    EXPECT_EQ(view.RowCaption(0), "1");  // numbered among the rows shown
    EXPECT_EQ(view.SubItemCount(0), 8u);
    EXPECT_EQ(view.SubItemText(0, 0), "AA:AA:AA:AA:AA:02");
    // Both its reports count, including the one made before the filter was on.
    EXPECT_EQ(view.SubItemText(0, 3), "2");
    const std::string r = "\xEF\xBF\xBD";
    // None of the four bytes forms valid UTF-8 with its neighbours, so each becomes a U+FFFD of
    // its own.
    EXPECT_EQ(view.SubItemText(0, 6), r + r + r + r);
}

TEST(RecordExportViewTest, ShowsEveryLoggedReport) {
    SessionFixture fixture;
    fixture.Report("AA:AA:AA:AA:AA:01", -80);
    fixture.Report("AA:AA:AA:AA:AA:02", -50);
    RecordExportView view(fixture.session.records(), RegionalSettings{}, ExportFont{9, "Arial"},
                          DesignedRecordWidths());

    ASSERT_EQ(view.ColumnCount(), 5u);
    EXPECT_EQ(view.ColumnCaption(1), "时间");
    EXPECT_EQ(view.ColumnWidth(1), 150);
    ASSERT_EQ(view.RowCount(), 2u);
    // No row has been dropped from the log, so index 1 is numbered 2.
    EXPECT_EQ(view.RowCaption(1), "2");
    EXPECT_EQ(view.SubItemCount(1), 4u);
    EXPECT_EQ(view.SubItemText(1, 1), "AA:AA:AA:AA:AA:02");
    EXPECT_EQ(view.SubItemText(1, 2), "-50");
    const std::string time = view.SubItemText(1, 0);  // to the millisecond
    EXPECT_EQ(time.substr(time.size() - 4), " 123") << time;
}

}  // namespace
}  // namespace quorrel::testing
