// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/list_view_to_excel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "export/tests/recording_server.h"
#include "export/tests/table_view.h"

namespace quorrel::testing {
namespace {

using Lines = std::vector<std::string>;

// The lines that start with `prefix`, in order.
Lines LinesStartingWith(const Lines& lines, const std::string& prefix) {
    Lines out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return out;
}

// Every object handed out is released again: the application, and one per property get.
void ExpectEveryObjectReleased(const Lines& lines) {
    // Counts the lines that contain the text anywhere, since the object's name comes before " get
    // ".
    const auto count = [&](const std::string& infix) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(infix) != std::string::npos;
        });
    };
    // The application is released without having come from a get, hence the 1 taken off: 3 gets
    // must go with 4 releases.
    EXPECT_EQ(count(" get "), count("release ") - 1);
}

// Compares the complete log, so an extra, missing or moved call fails, a release included. Two
// columns and two rows are enough to show each loop coming round a second time.
TEST(ListView2ExcelTest, SmallViewSendsTheWholeSequenceInOrder) {
    // ListView2Excel takes no server argument and asks for Excel.Application by name, so the
    // recording server must be in place before the call.
    RecordingServer server;
    TableView view;
    view.font = {9, "Tahoma"};
    view.columns = {{"序号", 40}, {"", 106}};
    view.rows = {{"1", {"x"}}, {"2", {"y"}}};
    RecordingUi ui;

    ListView2Excel(view, "/tmp/out.xlsx", ui);

    // The widths are 40 and 106 pixels times 0.3846..., the row height is sent again for each
    // header cell, and an empty caption is still written. Intermediate objects are released as
    // soon as they have been used; only the sheet and the application are held to the end, and the
    // sheet goes first.
    const Lines expected = {
        "create Excel.Application",
        "App put Visible(b:true)",
        "App get Workbooks()",
        "App.Workbooks() call Add(i:1)",
        "release App.Workbooks()",
        "App get ActiveWorkbook()",
        "App.ActiveWorkbook() get Sheets(i:1)",
        "release App.ActiveWorkbook()",
        "Sheet call-no-result Select()",
        "Sheet get Cells()",
        "Sheet.Cells() call-no-result Select()",
        "release Sheet.Cells()",
        "App get Selection()",
        "App.Selection() get Font()",
        "App.Selection().Font() put Size(i:9)",
        "release App.Selection().Font()",
        "release App.Selection()",
        "App get Selection()",
        "App.Selection() get Font()",
        "App.Selection().Font() put Name(s:\"Tahoma\")",
        "release App.Selection().Font()",
        "release App.Selection()",
        "App get Selection()",
        "App.Selection() get Font()",
        "App.Selection().Font() put FontStyle(s:\"常规\")",
        "release App.Selection().Font()",
        "release App.Selection()",
        "Sheet get Cells(i:1, i:1)",
        "Sheet.Cells(i:1, i:1) call-no-result Select()",
        "release Sheet.Cells(i:1, i:1)",
        // column widths
        "App get Columns(i:1)",
        "App.Columns(i:1) put ColumnWidth(d:15.384615384615383)",
        "release App.Columns(i:1)",
        "App get Columns(i:2)",
        "App.Columns(i:2) put ColumnWidth(d:40.76923076923077)",
        "release App.Columns(i:2)",
        // header row
        "App get Rows(i:1)",
        "App.Rows(i:1) put RowHeight(i:20)",
        "release App.Rows(i:1)",
        "Sheet get Cells(i:1, i:1)",
        "Sheet.Cells(i:1, i:1) put Value(s:\"序号\")",
        "release Sheet.Cells(i:1, i:1)",
        "Sheet get Cells(i:1, i:1)",
        "Sheet.Cells(i:1, i:1) get Interior()",
        "release Sheet.Cells(i:1, i:1)",
        "Sheet.Cells(i:1, i:1).Interior() put ColorIndex(i:15)",
        "Sheet.Cells(i:1, i:1).Interior() put Pattern(i:1)",
        "Sheet.Cells(i:1, i:1).Interior() put PatternColorIndex(i:-4105)",
        "release Sheet.Cells(i:1, i:1).Interior()",
        "App get Rows(i:1)",
        "App.Rows(i:1) put RowHeight(i:20)",
        "release App.Rows(i:1)",
        "Sheet get Cells(i:1, i:2)",
        "Sheet.Cells(i:1, i:2) put Value(s:\"\")",
        "release Sheet.Cells(i:1, i:2)",
        "Sheet get Cells(i:1, i:2)",
        "Sheet.Cells(i:1, i:2) get Interior()",
        "release Sheet.Cells(i:1, i:2)",
        "Sheet.Cells(i:1, i:2).Interior() put ColorIndex(i:15)",
        "Sheet.Cells(i:1, i:2).Interior() put Pattern(i:1)",
        "Sheet.Cells(i:1, i:2).Interior() put PatternColorIndex(i:-4105)",
        "release Sheet.Cells(i:1, i:2).Interior()",
        // data rows
        "App get Rows(i:2)",
        "App.Rows(i:2) put RowHeight(i:16)",
        "release App.Rows(i:2)",
        "Sheet get Cells(i:2, i:1)",
        "Sheet.Cells(i:2, i:1) put Value(s:\"1\")",
        "release Sheet.Cells(i:2, i:1)",
        "Sheet get Cells(i:2, i:2)",
        "Sheet.Cells(i:2, i:2) put Value(s:\"x\")",
        "release Sheet.Cells(i:2, i:2)",
        "App get Rows(i:3)",
        "App.Rows(i:3) put RowHeight(i:16)",
        "release App.Rows(i:3)",
        "Sheet get Cells(i:3, i:1)",
        "Sheet.Cells(i:3, i:1) put Value(s:\"2\")",
        "release Sheet.Cells(i:3, i:1)",
        "Sheet get Cells(i:3, i:2)",
        "Sheet.Cells(i:3, i:2) put Value(s:\"y\")",
        "release Sheet.Cells(i:3, i:2)",
        // save, quit, release the sheet and then the application
        "App get ActiveWorkbook()",
        "App.ActiveWorkbook() call SaveAs(s:\"/tmp/out.xlsx\")",
        "release App.ActiveWorkbook()",
        "App call Quit()",
        "release Sheet",
        "release App",
    };
    EXPECT_EQ(server.log->lines, expected);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(ListView2ExcelTest, ViewWithoutColumnsGetsOneDefaultWidthAndNoHeader) {
    RecordingServer server;
    TableView view;
    // The row has a caption but no sub-items, so one cell is all it can write.
    view.rows = {{"1", {}}};
    RecordingUi ui;

    ListView2Excel(view, "/tmp/out.xlsx", ui);

    const Lines& lines = server.log->lines;
    // 38.46 characters are 100 pixels by the usual factor.
    EXPECT_EQ(LinesStartingWith(lines, "App.Columns"),
              Lines{"App.Columns(i:1) put ColumnWidth(d:38.46153846153846)"});
    // Row 1 gets no height, because that is set along with each header cell and there is none.
    EXPECT_EQ(LinesStartingWith(lines, "App.Rows"), Lines{"App.Rows(i:2) put RowHeight(i:16)"});
    // The prefix goes on to "put" because cell (1, 1) is still selected before the widths are set;
    // only writing to it is ruled out.
    EXPECT_EQ(LinesStartingWith(lines, "Sheet.Cells(i:1, i:1) put"), Lines{});
    EXPECT_EQ(LinesStartingWith(lines, "App.ActiveWorkbook() call SaveAs").size(), 1u);
    ExpectEveryObjectReleased(lines);
}

// A column wider than the sheet's widest (255 characters, 663 pixels) gets the widest, so a
// maximised window's view exports; the others keep w × 0.3846..., to the last bit.
TEST(ListView2ExcelTest, ColumnsWiderThanTheSheetTakesGetTheWidest) {
    RecordingServer server;
    TableView view;
    // The widths sit on both sides of the limit: 662 pixels give 254.6 characters, and 664 would
    // give 255.4. 663 comes out just under 255 in floating point and passes unchanged, while 0
    // stays 0.
    view.columns = {{"a", 0}, {"b", 662}, {"c", 663}, {"d", 664}, {"e", 1000}, {"f", 100000}};
    RecordingUi ui;

    ListView2Excel(view, "/tmp/out.xlsx", ui);

    EXPECT_EQ(
        LinesStartingWith(server.log->lines, "App.Columns"),
        (Lines{"App.Columns(i:1) put ColumnWidth(d:0)",
               "App.Columns(i:2) put ColumnWidth(d:254.61538461538458)",
               "App.Columns(i:3) put ColumnWidth(d:254.99999999999997)",
               "App.Columns(i:4) put ColumnWidth(d:255)", "App.Columns(i:5) put ColumnWidth(d:255)",
               "App.Columns(i:6) put ColumnWidth(d:255)"}));
    EXPECT_EQ(LinesStartingWith(server.log->lines, "App.ActiveWorkbook() call SaveAs").size(), 1u);
}

// A row's cells follow its own sub-items, not the view's columns.
TEST(ListView2ExcelTest, RowsWriteTheirOwnSubItemsWhateverTheColumnCount) {
    RecordingServer server;
    TableView view;
    view.columns = {{"a", 40}, {"b", 40}, {"c", 40}};
    // With three columns, the first row has too few sub-items and the second one too many.
    view.rows = {{"1", {"short"}}, {"2", {"p", "q", "r", "s"}}};
    RecordingUi ui;

    ListView2Excel(view, "/tmp/out.xlsx", ui);

    const Lines& lines = server.log->lines;
    // No call is made for the missing third cell, not even with an empty text.
    EXPECT_EQ(LinesStartingWith(lines, "Sheet.Cells(i:2,"),
              (Lines{"Sheet.Cells(i:2, i:1) put Value(s:\"1\")",
                     "Sheet.Cells(i:2, i:2) put Value(s:\"short\")"}));
    // The fourth sub-item lands in column 5, which has no header.
    EXPECT_EQ(
        LinesStartingWith(lines, "Sheet.Cells(i:3,"),
        (Lines{
            "Sheet.Cells(i:3, i:1) put Value(s:\"2\")", "Sheet.Cells(i:3, i:2) put Value(s:\"p\")",
            "Sheet.Cells(i:3, i:3) put Value(s:\"q\")", "Sheet.Cells(i:3, i:4) put Value(s:\"r\")",
            "Sheet.Cells(i:3, i:5) put Value(s:\"s\")"}));
    // The longer row adds no width; those follow the view's columns alone.
    EXPECT_EQ(LinesStartingWith(lines, "App.Columns").size(), 3u);
}

// An empty view still gets its header row and the height of row 2, and is saved.
TEST(ListView2ExcelTest, ViewWithoutRowsWritesTheHeaderAndSaves) {
    RecordingServer server;
    TableView view;
    view.columns = {{"a", 40}};
    RecordingUi ui;

    ListView2Excel(view, "/tmp/out.xlsx", ui);

    const Lines& lines = server.log->lines;
    // The height of row 2 is set although no data row follows, so it is no sign that the view had
    // rows.
    EXPECT_EQ(LinesStartingWith(lines, "App.Rows"),
              (Lines{"App.Rows(i:1) put RowHeight(i:20)", "App.Rows(i:2) put RowHeight(i:16)"}));
    EXPECT_EQ(LinesStartingWith(lines, "Sheet.Cells(i:2"), Lines{});
    EXPECT_EQ(LinesStartingWith(lines, "App.ActiveWorkbook() call SaveAs").size(), 1u);
    EXPECT_EQ(LinesStartingWith(lines, "App call Quit").size(), 1u);
}

TEST(ListView2ExcelTest, FailureInTheMiddleStopsWithoutSavingOrQuitting) {
    RecordingServer server;
    // Must equal the recorded line exactly, with its type mark and quotes, or the search for it
    // below finds nothing.
    server.log->failOn = "Sheet.Cells(i:2, i:2) put Value(s:\"x\")";
    TableView view;
    view.columns = {{"a", 40}, {"b", 40}};
    // The second row gives the export more to do after the failure, so calls for it would show up
    // if it went on.
    view.rows = {{"1", {"x"}}, {"2", {"y"}}};
    RecordingUi ui;

    try {
        ListView2Excel(view, "/tmp/out.xlsx", ui);
        FAIL() << "the error did not reach the caller";
    } catch (const AutomationError& error) {
        // The server's error arrives with its text unchanged.
        EXPECT_STREQ(error.what(), "injected failure");
    }

    const Lines& lines = server.log->lines;
    const auto failed = std::find(lines.begin(), lines.end(), server.log->failOn);
    // Without this stop, a missing line would make failed + 1 run past the end of the log.
    ASSERT_NE(failed, lines.end());
    // After the failing call only releases follow: the cell, then the sheet, then the
    // application.
    EXPECT_EQ(Lines(failed + 1, lines.end()),
              (Lines{"release Sheet.Cells(i:2, i:2)", "release Sheet", "release App"}));
    // Only a server that cannot start is reported through the interface; later errors are left to
    // the caller.
    EXPECT_TRUE(ui.messages.empty());
}

// Having no server and having one that throws while it starts must look the same to the user: one
// message, and no exception out of the export.
TEST(ListView2ExcelTest, ServerThatCannotStartShowsTheMessageOnly) {
    struct Case {
        const char* what;
        AutomationFactory factory;
    };
    // A null factory stands for a name that is not registered. The other one throws before any
    // object exists, so nothing is there to release.
    const Case cases[] = {
        {"not registered", nullptr},
        {"fails to start", []() -> std::shared_ptr<Dispatch> { throw AutomationError("no"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so each case's registration ends before the next one begins.
        ScopedAutomationServer scope("Excel.Application", c.factory);
        TableView view;
        view.columns = {{"a", 40}};
        RecordingUi ui;

        // The folder does not exist, so an export that got as far as saving could not succeed; it
        // has to return before that.
        ListView2Excel(view, "/nonexistent/out.xlsx", ui);

        // Guards the reads of messages[0] below.
        ASSERT_EQ(ui.messages.size(), 1u);
        // The pair holds the message's text first and then its caption.
        EXPECT_EQ(ui.messages[0].first, "启动 Excel 出错, 可能是没有安装Excel.");
        EXPECT_EQ(ui.messages[0].second, "ListView2Excel");
    }
}

// The first two pages each have a view to export; page 2 has none and must map to None, not to one
// of the others.
TEST(ListView2ExcelTest, ExportPageFollowsTheActivePage) {
    EXPECT_EQ(ExportPageOf(0), ExportPage::Statistics);
    EXPECT_EQ(ExportPageOf(1), ExportPage::Records);
    EXPECT_EQ(ExportPageOf(2), ExportPage::None);
    EXPECT_STREQ(DefaultExportExtension(), "xlsx");
}

}  // namespace
}  // namespace quorrel::testing
