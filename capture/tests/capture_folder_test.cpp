// SPDX-License-Identifier: GPL-3.0-or-later
// The session capture folder: new names never overwrite, the oldest go first beyond the
// limit, and the session's own file always stays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "capture/capture_folder.h"
#include "capture/tests/capture_test_support.h"

namespace quorrel {
namespace {

TEST(CaptureFolderTest, NamesNewFilesAndDeletesTheOldestBeyondTheLimit) {
    TempDir dir;
    std::string folder = dir.File("captures");
    std::filesystem::create_directories(folder);
    setenv("TZ", "UTC", 1);
    tzset();
    std::string first = NewSessionCapturePath(folder, 1776414615);
    EXPECT_EQ(first, folder + "/session-20260417-083015.pcapng");
    WriteFileBytes(first, std::vector<uint8_t>(100));
    EXPECT_EQ(NewSessionCapturePath(folder, 1776414615),
              folder + "/session-20260417-083015-2.pcapng");

    std::vector<std::string> files;
    for (int day = 0; day < 5; ++day) {
        files.push_back(NewSessionCapturePath(folder, 1776500000 + day * 86400));
        WriteFileBytes(files.back(), std::vector<uint8_t>(100));
    }
    WriteFileBytes(folder + "/notes.txt", std::vector<uint8_t>(1000));  // not a capture

    // Six captures of 100 bytes, a limit of 250, the oldest kept as the session's own.
    std::vector<std::string> deleted = PruneCaptureFolder(folder, 250, first);
    EXPECT_EQ(deleted, (std::vector<std::string>{files[0], files[1], files[2], files[3]}));
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(files[4]));
    EXPECT_TRUE(std::filesystem::exists(folder + "/notes.txt"));
    EXPECT_TRUE(PruneCaptureFolder(folder, 250, first).empty());
}

TEST(CaptureFolderTest, FollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    std::string savedValue = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/data/me", 1);
    EXPECT_EQ(DefaultCaptureFolder(), "/data/me/quorrel/captures");
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    EXPECT_EQ(DefaultCaptureFolder(),
              std::string(std::getenv("HOME")) + "/.local/share/quorrel/captures");
    if (saved)
        setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace quorrel
