// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/excel_application.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "export/list_view_to_excel.h"
#include "export/stats_export_view.h"
#include "export/tests/session_fixture.h"
#include "export/tests/table_view.h"
#include "sightings/time_text.h"
#include "sightings/view_texts.h"

namespace quorrel::testing {
namespace {

namespace fs = std::filesystem;

// A fresh folder for each test, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer of our own.
        std::string pattern = (fs::temp_directory_path() / "quorrel-export-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no particular order; sorting lets the tests compare whole
        // lists.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

// What a spreadsheet reader finds in the file, as read_xlsx.py prints it.
std::map<std::string, std::string> ReadBack(const fs::path& file) {
    // The single quotes keep a path with spaces together in the shell, so the path itself must not
    // contain one.
    const std::string command =
        std::string("/usr/bin/python3 ") + QUORREL_READ_XLSX_SCRIPT + " '" + file.string() + "'";
    std::map<std::string, std::string> values;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return values;
    }
    char line[4096];
    // fgets keeps the newline at the end of a line, which is cut before the line is split.
    while (fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        // Only the first '=' splits, so a value may contain others. Lines without one are skipped.
        const size_t equals = text.find('=');
        if (equals != std::string::npos) {
            values[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    // pclose waits for the script and returns its exit status, so a script that breaks off halfway
    // fails the test even if it printed some values.
    EXPECT_EQ(pclose(pipe), 0) << "reading " << file << " failed";
    return values;
}

// The width a file stores for a column that Excel shows `characters` wide: whole pixels of
// the default font's 7-pixel digit, plus 5 pixels of padding, in 1/256 steps.
double StoredWidth(double characters) {
    // A view column of 40 pixels asks for 15.38 characters: 107.69 + 0.5 is cut to 108 pixels,
    // padding makes 113, and 113 / 7 in whole 1/256 steps is 16.140625. The widest column, 255
    // characters, becomes 1790 pixels and 255.7109375.
    const double pixels = std::trunc(characters * 7 + 0.5) + 5;
    return std::trunc(pixels / 7 * 256) / 256;
}

// Runs the real server and reads the saved file with a separate reader, so values, fonts, fills
// and sizes are checked as they stand on disk. Three reports from two addresses must give two data
// rows below the header.
TEST(ExcelServerTest, ExportedStatisticsViewReadsBackWithItsLayout) {
    SessionFixture fixture;
    // The literal is split after \xFF because a hex escape takes every hex digit that follows, and
    // would swallow the 1.
    fixture.Report("6B:CD:FE:4D:AB:10", -65,
                   "Tag\xFF"
                   "1");
    fixture.Report("11:22:33:44:55:66", -70);
    fixture.Report("6B:CD:FE:4D:AB:10", -60);
    StatsExportView view(fixture.session, RegionalSettings{}, ExportFont{9, "宋体"},
                         DesignedStatsWidths());
    ScratchFolder folder;
    const fs::path file = folder.path() / "统计.xlsx";
    // The unnamed stream closes at the end of this statement, so the older file is complete before
    // the export starts.
    std::ofstream(file) << "an older file that the export replaces";
    RecordingUi ui;

    ListView2Excel(view, file.string(), ui);

    EXPECT_TRUE(ui.messages.empty());
    // Also shows that no temporary file stays beside the workbook.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"统计.xlsx"});
    auto sheet = ReadBack(file);
    const std::string letters = "ABCDEFGHI";
    for (size_t c = 0; c < letters.size(); ++c) {
        SCOPED_TRACE(letters.substr(c, 1));
        const std::string header = letters.substr(c, 1) + "1";
        EXPECT_EQ(sheet["cell." + header], kStatsColumns[c].caption);
        // The header's colour index 15 is 0xC0C0C0 in the palette; it reads back with FF in front
        // for full opacity.
        EXPECT_EQ(sheet["fill." + header], "solid:FFC0C0C0");
        EXPECT_EQ(sheet["font." + header], "宋体:9:0:0");
        EXPECT_DOUBLE_EQ(std::stod(sheet["width." + letters.substr(c, 1)]),
                         StoredWidth(kStatsColumns[c].width / 2.6));
    }
    EXPECT_EQ(sheet["height.1"], "20");
    EXPECT_EQ(sheet["height.2"], "16");
    EXPECT_EQ(sheet["height.3"], "16");
    // Two data rows end at row 3. Absent keys are checked with count, since operator[] would
    // insert an empty text and hide the difference between missing and empty.
    EXPECT_EQ(sheet.count("height.4"), 0u);

    // The first address reported -65 and then -60, so its single row shows -60 with the range of
    // both, and a count of 2. The second address was reported once and without a name.
    const std::map<std::string, std::string> expected = {
        {"A2", "1"},
        {"B2", "6B:CD:FE:4D:AB:10"},
        {"C2", "-60 [-65~-60]"},
        {"E2", "2"},
        {"F2", TimeText(1700000000)},
        {"H2",
         "Tag\xEF\xBF\xBD"
         "1"},  // the odd byte shows as U+FFFD
        {"A3", "2"},
        {"B3", "11:22:33:44:55:66"},
        {"E3", "1"},
    };
    for (const auto& [cell, text] : expected) {
        EXPECT_EQ(sheet["cell." + cell], text) << cell;
        // Even the numbers, such as the count in E2, are stored as text.
        EXPECT_EQ(sheet["type." + cell], "str") << cell;
        EXPECT_EQ(sheet["font." + cell], "宋体:9:0:0") << cell;
        EXPECT_EQ(sheet.count("fill." + cell), 0u) << cell;
    }
    EXPECT_EQ(sheet.count("cell.H3"), 0u);  // no name: an empty cell
}

// The last column of a maximised window is wider than a sheet's widest column: the file is
// still written, with that column at the widest, and the others as wide as before.
TEST(ExcelServerTest, ViewWiderThanTheSheetTakesIsWrittenWithItsWidestColumnAtTheLimit) {
    TableView view;
    // 106 pixels divided by 2.6 is 40.77 characters and fits; 1000 pixels would be 384.6, above
    // the limit of 255.
    view.columns = {{"MAC", 106}, {"备注", 1000}};
    view.rows = {{"6B:CD:FE:4D:AB:10", {"x"}}};
    ScratchFolder folder;
    const fs::path file = folder.path() / "wide.xlsx";
    RecordingUi ui;

    ListView2Excel(view, file.string(), ui);

    EXPECT_TRUE(ui.messages.empty());
    // Stops here if the file is missing, as there would be nothing to read back.
    ASSERT_EQ(folder.Names(), std::vector<std::string>{"wide.xlsx"});
    auto sheet = ReadBack(file);
    EXPECT_DOUBLE_EQ(std::stod(sheet["width.A"]), StoredWidth(106 / 2.6));
    EXPECT_DOUBLE_EQ(std::stod(sheet["width.B"]), StoredWidth(255));
    EXPECT_EQ(sheet["cell.B1"], "备注");
    EXPECT_EQ(sheet["cell.B2"], "x");
}

TEST(ExcelServerTest, SaveThatFailsNamesTheFileAndTheReasonAndLeavesNothingBehind) {
    ScratchFolder folder;
    // The three targets fail for different reasons: a regular file stands where a folder is
    // needed, the folder does not exist, or a folder already has the workbook's name.
    std::ofstream(folder.path() / "plain") << "a regular file";
    fs::create_directory(folder.path() / "taken.xlsx");
    struct Case {
        fs::path file;
        const char* reason;
    };
    const Case cases[] = {
        {folder.path() / "plain" / "out.xlsx", "Not a directory"},
        {folder.path() / "missing" / "out.xlsx", "No such file or directory"},
        {folder.path() / "taken.xlsx", "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TableView view;
        view.columns = {{"a", 40}};
        view.rows = {{"1", {"x"}}};
        RecordingUi ui;
        try {
            ListView2Excel(view, c.file.string(), ui);
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "the save did not fail";
        } catch (const AutomationError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        // A failed save reaches the caller as an exception and shows no message of its own.
        EXPECT_TRUE(ui.messages.empty());
        // Checked after each case, so a leftover is pinned to the save that made it.
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"plain", "taken.xlsx"}));
    }
}

// Exits with 3 and the message when the export fails, with 0 when it saves.
[[noreturn]] void ExportUnderFileSizeLimit(TableView& view, const fs::path& file) {
    // SIGXFSZ would by default end the process at the first write past the limit. Ignored, it lets
    // that write fail with an error that the export can meet.
    signal(SIGXFSZ, SIG_IGN);
    // The limit is 10,240 bytes for each file this process writes, the library's temporary files
    // included. The hard limit is lowered too, so this must run in a process that ends afterwards.
    const rlimit limit{10 * 1024, 10 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    RecordingUi ui;
    try {
        ListView2Excel(view, file.string(), ui);
    } catch (const AutomationError& error) {
        // The death test matches its pattern against what the child prints to stderr.
        fprintf(stderr, "%s\n", error.what());
        exit(3);
    }
    exit(0);
}

// libxlsxwriter does not notice when its temporary files hit a full disk; the save must not
// then report a truncated workbook as written. A file size limit stands in for the full disk.
TEST(ExcelServerDeathTest, SaveOnAFullDiskFailsInsteadOfWritingATruncatedFile) {
    ScratchFolder folder;
    const fs::path file = folder.path() / "big.xlsx";
    TableView view;
    view.columns = {{"a", 40}, {"b", 40}};
    // Each second cell holds at least 10 bytes, so the texts alone exceed 50,000 bytes before
    // compression, well past the limit on a single file.
    for (int i = 0; i < 5000; ++i) {
        view.rows.push_back({std::to_string(i), {"some text " + std::to_string(i * 7919)}});
    }
    // EXPECT_EXIT runs the export in a child process, so the ignored signal and the size limit do
    // not reach the other tests. A save reported as good would exit with 0 and fail here.
    EXPECT_EXIT(ExportUnderFileSizeLimit(view, file), ::testing::ExitedWithCode(3),
                "Cannot save \".*big.xlsx\": ");
    // The folder is the parent's and outlives the child, so this sees whatever the failed export
    // left.
    EXPECT_TRUE(folder.Names().empty());
}

// Calls that the server does not know or cannot take fail with a message that names the
// member, and leave the server usable.
TEST(ExcelServerTest, MisusedMembersFailWithAMessage) {
    AutomationObject app(CreateExcelApplication());
    // The sheet used by the cases exists only once a workbook has been added.
    app.GetObject("Workbooks").Call("Add", int32_t{1});
    AutomationObject sheet = app.GetObject("ActiveWorkbook").GetObject("Sheets", int32_t{1});
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // The calls capture the handles by reference and run later, one after another on the same
    // server, so each case also depends on the earlier failures having done no harm.
    const Case cases[] = {
        {"unknown member", [&] { app.Get("Calculate"); }, "Unknown name"},
        {"unknown cell member", [&] { sheet.GetObject("Cells", 1, 1).Put("Formula", "=1"); },
         "Unknown name"},
        {"property called", [&] { app.Call("Workbooks"); }, "Application.Workbooks"},
        {"number as a value", [&] { sheet.GetObject("Cells", 1, 1).Put("Value", 5); },
         "Type mismatch"},
        {"row zero", [&] { sheet.Get("Cells", 0, 1); }, "out of range"},
        {"second sheet", [&] { app.GetObject("ActiveWorkbook").Get("Sheets", 2); }, "out of range"},
        {"height out of range", [&] { app.GetObject("Rows", 1).Put("RowHeight", 1e6); },
         "row height"},
        {"empty handle", [&] { AutomationObject().Get("Visible"); }, "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const AutomationError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // The same cell that refused a number and an unknown member still takes a text.
    EXPECT_NO_THROW(sheet.GetObject("Cells", 1, 1).Put("Value", std::string("still fine")));
    app.Call("Quit");
    // The handle is still held after Quit, but its members fail from then on.
    EXPECT_THROW(app.Get("Visible"), AutomationError);
}

}  // namespace
}  // namespace quorrel::testing
