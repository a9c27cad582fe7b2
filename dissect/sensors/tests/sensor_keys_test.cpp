// SPDX-License-Identifier: GPL-3.0-or-later
// The keys file: its text, its permissions (real files with real modes) and its default
// place.
#include "dissect/sensors/sensor_keys.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "secrets/secret_file.h"

namespace quorrel {
namespace {

// Checks how the text of a keys file becomes keys found by address, first from strings, then from
// real files, then from the default path. Parse and Load return an empty string on success and
// otherwise the problem in words, and a failure leaves the keys held before as they were.
// LoadDefaultSensorKeys instead returns a new set, empty after a failure, and puts the problem in
// its argument. The file tests each get a folder of their own, and the tests of the default path
// change environment variables that they restore at their end.
const uint8_t kBedroom[6] = {0xA4, 0xC1, 0x38, 0x12, 0x34, 0x56};
const uint8_t kGarden[6] = {0x54, 0x48, 0xE6, 0x8F, 0x80, 0xA5};

TEST(SensorKeys, ReadsOneAddressAndKeyALineAroundCommentsAndBlankLines) {
    SensorKeys keys;
    // Five lines give two entries. The entries differ in spacing, letter case and line end, and
    // the second has a comment after its key.
    ASSERT_EQ(keys.Parse("# Bedroom thermometer\n"
                         "A4:C1:38:12:34:56   0123456789abcdef0123456789ABCDEF\n"
                         "\n"
                         "   \t\r\n"
                         "54:48:e6:8f:80:a5 231d39c1d7cc1ab1aee224cd096db932  # garden\r\n"),
              "");
    EXPECT_EQ(keys.Size(), 2u);
    ASSERT_TRUE(keys.Find(kBedroom));
    EXPECT_EQ((*keys.Find(kBedroom))[0], 0x01);
    EXPECT_EQ((*keys.Find(kBedroom))[15], 0xEF);
    ASSERT_TRUE(keys.Find(kGarden));
    EXPECT_EQ((*keys.Find(kGarden))[0], 0x23);
    // Differs from kBedroom in its last byte alone, so a lookup that compared fewer than six bytes
    // would find a key here.
    const uint8_t other[6] = {0xA4, 0xC1, 0x38, 0x12, 0x34, 0x57};
    EXPECT_EQ(keys.Find(other), nullptr);
}

TEST(SensorKeys, AMalformedLineIsNamedByNumberNeverByItsKeyAndLosesNothingHeld) {
    const char kHeld[] = "A4:C1:38:12:34:56 0123456789abcdef0123456789abcdef\n";
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"# one\nA4:C1:38:12:34 0123456789abcdef0123456789abcdef\n",
         "line 2: expected an address such as A4:C1:38:12:34:56, then a key"},
        {"A4-C1-38-12-34-56 0123456789abcdef0123456789abcdef\n",
         "line 1: expected an address such as A4:C1:38:12:34:56, then a key"},
        {"A4:C1:38:12:34:56\n",
         "line 1: expected an address such as A4:C1:38:12:34:56, then a key"},
        {"A4:C1:38:12:34:56 0123456789abcdef 0123456789abcdef\n",
         "line 1: expected an address such as A4:C1:38:12:34:56, then a key"},
        {"\n\nA4:C1:38:12:34:56 0123456789abcdef0123456789abcdeg\n",
         "line 3: the key of A4:C1:38:12:34:56 is not 32 hexadecimal digits"},
        {"A4:C1:38:12:34:56 0123456789abcdef0123456789abcde\n",
         "line 1: the key of A4:C1:38:12:34:56 is not 32 hexadecimal digits"},
        {"a4:c1:38:12:34:56 0123456789abcdef0123456789abcdef\n"
         "A4:C1:38:12:34:56 fedcba9876543210fedcba9876543210\n",
         "line 2: A4:C1:38:12:34:56 has a key already, on line 1"},
    };
    for (const Case& c : cases) {
        SensorKeys keys;
        ASSERT_EQ(keys.Parse(kHeld), "");
        const std::string problem = keys.Parse(c.text);
        EXPECT_EQ(problem, c.problem) << c.text;
        // The keys in these texts begin with one of two digit runs, and the colons keep an address
        // from matching either, so a hit can only be key text.
        EXPECT_EQ(problem.find("0123456789"), std::string::npos) << "a key in: " << problem;
        EXPECT_EQ(problem.find("fedcba"), std::string::npos) << "a key in: " << problem;
        ASSERT_TRUE(keys.Find(kBedroom)) << "the keys held before stay";
        EXPECT_EQ((*keys.Find(kBedroom))[0], 0x01);
    }
}

class SensorKeysFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the X's, so this must be an array it can
        // change, not a pointer to a literal.
        char folder[] = "/tmp/quorrel-keys-XXXXXX";
        ASSERT_TRUE(::mkdtemp(folder));
        folder_ = folder;
    }
    // rmdir removes only an empty folder, so the files go first, and a test that makes a subfolder
    // has to remove it itself. A path written twice is unlinked twice, the second time without
    // effect.
    void TearDown() override {
        for (const std::string& path : written_)
            ::unlink(path.c_str());
        ::rmdir(folder_.c_str());
    }
    std::string Write(const std::string& name, const std::string& text, mode_t mode) {
        const std::string path = folder_ + "/" + name;
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before its mode is set and before Load reads it.
        std::ofstream(path, std::ios::binary) << text;
        // chmod sets the exact mode whatever the umask left. EXPECT is used because GoogleTest's
        // ASSERT macros cannot stand in a method that returns a value.
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        written_.push_back(path);
        return path;
    }

    std::string folder_;
    std::vector<std::string> written_;
};

TEST_F(SensorKeysFile, OnlyAFileOtherUsersCannotReadIsLoaded) {
    const std::string text = "A4:C1:38:12:34:56 0123456789abcdef0123456789abcdef\n";
    SensorKeys keys;
    const std::string open = Write("open.conf", text, 0644);
    EXPECT_EQ(keys.Load(open), "the keys file " + open +
                                   " is open to other users (mode 0644); make it private with: "
                                   "chmod 600 " +
                                   open);
    EXPECT_TRUE(keys.Empty());
    const std::string mine = Write("keys.conf", text, 0600);
    EXPECT_EQ(keys.Load(mine), "");
    EXPECT_TRUE(keys.Find(kBedroom));
}

TEST_F(SensorKeysFile, AMalformedFileIsNamedWithItsLineAndKeepsTheKeysHeld) {
    SensorKeys keys;
    ASSERT_EQ(
        keys.Load(Write("keys.conf", "A4:C1:38:12:34:56 0123456789abcdef0123456789abcdef\n", 0600)),
        "");
    const std::string bad = Write("bad.conf", "# mine\nA4:C1:38:12:34:56 secret\n", 0600);
    const std::string problem = keys.Load(bad);
    EXPECT_EQ(problem, "the keys file " + bad +
                           ", line 2: the key of A4:C1:38:12:34:56 is not 32 hexadecimal digits");
    EXPECT_TRUE(keys.Find(kBedroom));
    EXPECT_EQ(keys.Load(folder_ + "/missing.conf"),
              "cannot read the keys file " + folder_ + "/missing.conf");
    EXPECT_TRUE(keys.Find(kBedroom));
}

// A file of some megabytes is no keys file: it is refused before it is parsed, and the keys
// held stay.
TEST_F(SensorKeysFile, AFileLongerThanAnyKeysFileIsRefused) {
    SensorKeys keys;
    ASSERT_EQ(
        keys.Load(Write("keys.conf", "A4:C1:38:12:34:56 0123456789abcdef0123456789abcdef\n", 0600)),
        "");
    std::string lines;
    while (lines.size() <= kLongestSecretFile)
        lines += "54:48:E6:8F:80:A5 231d39c1d7cc1ab1aee224cd096db932\n";
    const std::string huge = Write("huge.conf", lines, 0600);
    EXPECT_EQ(keys.Load(huge),
              "the keys file " + huge + " is longer than 1024 KiB: is it the right file?");
    EXPECT_TRUE(keys.Find(kBedroom));
    EXPECT_FALSE(keys.Find(kGarden));
}

// What a program says at its start: nothing without a keys file, the keys of a good one, and
// for a bad one a problem naming the file and no keys at all.
TEST_F(SensorKeysFile, LoadingTheDefaultFileAtTheStart) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned; saved itself is
    // later only tested for null.
    const std::string savedConfig = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    const std::string path = folder_ + "/Quorrel/keys.conf";
    std::string problem = "left over";
    EXPECT_TRUE(LoadDefaultSensorKeys(problem).Empty());
    EXPECT_EQ(problem, "") << "no keys file is no problem";

    ASSERT_EQ(::mkdir((folder_ + "/Quorrel").c_str(), 0700), 0);
    const std::string good = "A4:C1:38:12:34:56 0123456789abcdef0123456789abcdef\n";
    struct Case {
        std::string text;
        mode_t mode;
        bool loaded;
        std::string problem;
    };
    // Read permission for the group alone, 0640, is enough for a refusal. In the last case the
    // first line is good, yet its key is not given either.
    const Case cases[] = {
        {good, 0600, true, ""},
        {good, 0640, false,
         "the keys file " + path +
             " is open to other users (mode 0640); make it private with: "
             "chmod 600 " +
             path + "; encrypted sensors stay without values"},
        {good + "54:48:E6:8F:80:A5 231d\n", 0600, false,
         "the keys file " + path +
             ", line 2: the key of 54:48:E6:8F:80:A5 is not 32 hexadecimal "
             "digits; encrypted sensors stay without values"},
    };
    for (const Case& c : cases) {
        Write("Quorrel/keys.conf", c.text, c.mode);
        const SensorKeys keys = LoadDefaultSensorKeys(problem);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(keys.Find(kBedroom) != nullptr, c.loaded) << c.problem;
    }
    ::unlink(path.c_str());
    ::rmdir((folder_ + "/Quorrel").c_str());
    if (saved)
        ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(SensorKeys, TheDefaultFileSitsBesideTheWindowsSettings) {
    const char* savedHome = std::getenv("HOME");
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string home = savedHome ? savedHome : "";
    const std::string config = savedConfig ? savedConfig : "";
    ::setenv("HOME", "/home/ada", 1);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(DefaultSensorKeysPath(), "/home/ada/.config/Quorrel/keys.conf");
    ::setenv("XDG_CONFIG_HOME", "/srv/config", 1);
    EXPECT_EQ(DefaultSensorKeysPath(), "/srv/config/Quorrel/keys.conf");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    // The XDG rules accept absolute paths only, so a relative one counts as unset and HOME
    // decides.
    EXPECT_EQ(DefaultSensorKeysPath(), "/home/ada/.config/Quorrel/keys.conf");
    if (savedHome)
        ::setenv("HOME", home.c_str(), 1);
    else
        ::unsetenv("HOME");
    if (savedConfig)
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace quorrel
