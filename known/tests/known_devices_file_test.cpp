// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "known/known_devices_file.h"

namespace quorrel {
namespace {

// Checks how a devices file becomes a list of devices and a list of problems, first from text in
// memory and then from a file on disk. A malformed line costs a message but leaves the rest
// readable, while a file with too open a mode yields no devices at all. This text is used by the
// first and last tests, and its count of 15 lines matters to the last one, which appends a
// sixteenth.
const char kExample[] = R"(# The house
[phone]
irk = ec0234a357c8ad05341010a60a397d9b     ; 32 hex digits
[freezer]
address = A4:C1:38:12:34:56
alert = tempc > -15 for 300               ; a value above a limit for 5 minutes
alert = batt < 20
[front door tag]
ibeacon = E2C56DB5-DFFB-48D2-B060-D0F5A71096E0, 1, 2
alert = leaves after 120
alert = rssi > -60 for 10
[bin]
eddystone = 00112233445566778899, A1B2C3D4E5F6
[kettle]
name = Kettle#2
)";

TEST(KnownDevicesFile, ReadsEveryWayOfRecognisingADevice) {
    const KnownDevices known = ParseKnownDevices(kExample);
    EXPECT_TRUE(known.problems.empty()) << known.problems.front();
    ASSERT_EQ(known.devices.size(), 5u);
    EXPECT_EQ(known.devices[0].name, "phone");
    ASSERT_TRUE(known.devices[0].irk);
    // The key is kept in the order it is written: the leading "ec" becomes byte 0.
    EXPECT_EQ((*known.devices[0].irk)[0], 0xEC);
    EXPECT_EQ(known.devices[1].address, (DeviceAddress{0xA4, 0xC1, 0x38, 0x12, 0x34, 0x56}));
    ASSERT_EQ(known.devices[1].alerts.size(), 2u);
    EXPECT_EQ(known.devices[1].alerts[0].quantity, "tempc");
    // The stored text has lost the padding and the ';' remark that follow it in the file.
    EXPECT_EQ(known.devices[1].alerts[0].text, "tempc > -15 for 300");
    const KnownDevice& tag = known.devices[2];
    EXPECT_EQ(tag.name, "front door tag");
    ASSERT_TRUE(tag.ibeacon);
    EXPECT_EQ(tag.ibeacon->uuid[0], 0xE2);
    EXPECT_EQ(tag.ibeacon->major, std::optional<uint16_t>(1));
    EXPECT_EQ(tag.ibeacon->minor, std::optional<uint16_t>(2));
    EXPECT_EQ(tag.alerts[0].kind, AlertKind::Leaves);
    ASSERT_TRUE(known.devices[3].eddystone && known.devices[3].eddystone->instance);
    EXPECT_EQ((*known.devices[3].eddystone->instance)[5], 0xF6);
    // A '#' inside a value is no comment.
    EXPECT_EQ(known.devices[4].advertisedName, "Kettle#2");
}

TEST(KnownDevicesFile, NamesEachMalformedLineAndReadsTheRest) {
    const char text[] = R"([phone]
irk = ec0234a357c8ad05341010a60a397d9   ; one digit short
address = A4:C1:38:12:34:56
[
[watch]
colour = blue
alert = tempc >> 3
ibeacon = E2C56DB5-DFFB-48D2-B060-D0F5A71096E0, 70000
just words
[phone]
[empty]
[tag]
name = Tag
)";
    const KnownDevices known = ParseKnownDevices(text);
    const std::vector<std::string> expected = {
        "line 2: the irk is neither 32 hex digits nor base64",
        "line 4: a section needs a name: [my phone]",
        "line 6: \"colour\" is not one of irk, address, ibeacon, eddystone, name, alert",
        "line 7: alert: write appears, leaves after SECONDS, or QUANTITY > LIMIT [for SECONDS]",
        "line 8: write ibeacon = UUID[, MAJOR[, MINOR]]",
        "line 9: not a [device] line nor a key = value line",
        "line 5: [watch] names no address, irk, ibeacon, eddystone or name",
        "line 10: [phone] is named twice; the first is kept",
        "line 11: [empty] names no address, irk, ibeacon, eddystone or name",
    };
    EXPECT_EQ(known.problems, expected);
    // The phone stays although its irk was refused, since its address still identifies it.
    // [watch], the second [phone] and [empty] are dropped.
    ASSERT_EQ(known.devices.size(), 2u);
    EXPECT_EQ(known.devices[0].name, "phone");
    EXPECT_FALSE(known.devices[0].irk);
    EXPECT_TRUE(known.devices[0].address);
    EXPECT_EQ(known.devices[1].name, "tag");
    // No message repeats a line's text, so a key mistyped into the file never shows.
    for (const std::string& problem : known.problems)
        EXPECT_EQ(problem.find("a397d9"), std::string::npos) << problem;
}

TEST(KnownDevicesFile, IsRefusedWhenOthersMayReadItAndMissingIsNoProblem) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("known-devices-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "devices.conf").string();
    // The folder exists by now but the file does not, so this is the missing-file case.
    EXPECT_TRUE(LoadKnownDevicesFile(path).problems.empty());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next load. The mode is then set explicitly because the umask would otherwise decide it.
    std::ofstream(path) << kExample;
    ::chmod(path.c_str(), 0644);
    KnownDevices open = LoadKnownDevicesFile(path);
    EXPECT_TRUE(open.devices.empty());
    ASSERT_EQ(open.problems.size(), 1u);
    EXPECT_NE(open.problems[0].find("chmod 600"), std::string::npos) << open.problems[0];
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(LoadKnownDevicesFile(path).devices.size(), 5u);
    std::ofstream(path, std::ios::app) << "[broken\n";
    const KnownDevices broken = LoadKnownDevicesFile(path);
    EXPECT_EQ(broken.devices.size(), 5u);
    ASSERT_EQ(broken.problems.size(), 1u);
    // Loading from disk puts the path before the message that parsing alone would give.
    EXPECT_EQ(broken.problems[0], path + ": line 16: a section needs a name: [my phone]");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quorrel
