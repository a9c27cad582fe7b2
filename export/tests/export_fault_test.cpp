// SPDX-License-Identifier: GPL-3.0-or-later
// Exports that meet a folder they may not write to and a disk that fills up, with non-ASCII
// names on the way: each fails with a message naming the file and the reason, leaves no
// partial or temporary file behind, and keeps an older file of the same name as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/automation.h"
#include "export/list_view_to_excel.h"
#include "export/tests/table_view.h"

namespace quorrel::testing {
namespace {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    explicit ScratchFolder(const char* name) {
        std::string pattern = (fs::temp_directory_path() / name).string() + "-XXXXXX";
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(path_);
    }
    const fs::path& path() const { return path_; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A view whose workbook is far larger than `bytes` even when compressed.
TableView ViewLargerThan(size_t bytes) {
    TableView view;
    view.columns = {{"a", 40}, {"b", 40}};
    uint32_t x = 12345;
    for (size_t i = 0; view.rows.size() * 16 < bytes * 4; ++i) {
        x = x * 1103515245u + 12345u;  // hardly compressible texts
        view.rows.push_back(
            {std::to_string(i), {std::to_string(x) + "-" + std::to_string(x >> 7)}});
    }
    return view;
}

// Exits with 3 when the export throws, printing the message, and with 0 when it saves.
[[noreturn]] void ExportAndExit(TableView& view, const fs::path& file) {
    RecordingUi ui;
    try {
        ListView2Excel(view, file.string(), ui);
    } catch (const AutomationError& error) {
        fprintf(stderr, "%s\n", error.what());
        exit(3);
    }
    exit(0);
}

// Root may write anywhere, so the export runs in a child that gives up root first.
[[noreturn]] void ExportAsNobody(TableView& view, const fs::path& file) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        fprintf(stderr, "cannot drop privileges: %s\n", strerror(errno));
        exit(4);
    }
    ExportAndExit(view, file);
}

TEST(ExportFaultDeathTest, FolderWithoutWriteAccessFailsAndKeepsTheOlderFile) {
    ScratchFolder folder("quorrel-只读");
    const fs::path file = folder.path() / "统计 ü.xlsx";
    std::ofstream(file) << "an older export";
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(file, fs::perms::all);  // the file itself may be written, the folder not
    TableView view;
    view.columns = {{"a", 40}};
    view.rows = {{"1", {"x"}}};
    EXPECT_EXIT(ExportAsNobody(view, file), ::testing::ExitedWithCode(3),
                "统计 ü\\.xlsx.*Permission denied");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"统计 ü.xlsx"});
    EXPECT_EQ(Contents(file), "an older export");
}

// A small tmpfs that the export fills; unmounted again at the end.
class FullDiskTest : public ::testing::Test {
protected:
    static constexpr size_t kDiskBytes = 64 * 1024;

    void SetUp() override {
        disk_ = std::make_unique<ScratchFolder>("quorrel-满盘");
        const std::string options = "size=" + std::to_string(kDiskBytes);
        if (mount("tmpfs", disk_->path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
            GTEST_SKIP() << "a tmpfs cannot be mounted here (" << strerror(errno)
                         << "); the full disk is covered by the file size limit test";
        }
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_)
            umount2(disk_->path().c_str(), MNT_DETACH);
        disk_.reset();
    }

    std::unique_ptr<ScratchFolder> disk_;
    bool mounted_ = false;
};

TEST_F(FullDiskTest, ExportThatFillsTheDiskFailsAndTheNextSmallOneSaves) {
    const fs::path file = disk_->path() / "记录 é.xlsx";
    std::ofstream(file) << "an older export";
    TableView big = ViewLargerThan(kDiskBytes);
    RecordingUi ui;
    try {
        ListView2Excel(big, file.string(), ui);
        ADD_FAILURE() << "a full disk was reported as saved";
    } catch (const AutomationError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
    }
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(disk_->Names(), std::vector<std::string>{"记录 é.xlsx"});
    EXPECT_EQ(Contents(file), "an older export");

    // The space the failed export took is free again: a small export fits.
    TableView small;
    small.columns = {{"a", 40}};
    small.rows = {{"1", {"x"}}};
    ListView2Excel(small, file.string(), ui);
    EXPECT_EQ(Contents(file).substr(0, 2), "PK");
    EXPECT_EQ(disk_->Names(), std::vector<std::string>{"记录 é.xlsx"});
}

}  // namespace
}  // namespace quorrel::testing
