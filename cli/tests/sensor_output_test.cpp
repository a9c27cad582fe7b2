// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli and known sensors: decode --json gives each sensor report's reading after the
// report's other members, the user's keys file opens encrypted adverts, and decode --store
// keeps the readings for history --values. The capture is cli/tests/data/sensors.pcapng, made
// from sensors.txt beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/cli_run.h"

namespace quorrel {
namespace {

using testing::CliRun;

const std::string kCapture = std::string(QUORREL_SOURCE_DIR) + "/cli/tests/data/sensors.pcapng";

const char kRightKeys[] =
    "# the adverts' own keys\n"
    "A4:C1:38:12:34:56 8a2b5e3c77d14f0e9b6a1c2d3e4f5061\n"
    "54:48:E6:8F:80:A5 231d39c1d7cc1ab1aee224cd096db932\n";
const char kWrongKeys[] =
    "A4:C1:38:12:34:56 8a2b5e3c77d14f0e9b6a1c2d3e4f5062\n"
    "54:48:E6:8F:80:A5 231d39c1d7cc1ab1aee224cd096db933\n";

std::string ScratchPath(const std::string& what) {
    return ::testing::TempDir() + "quorrel_sensor_cli_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + what;
}

// A configuration folder of the test's own, holding Quorrel/keys.conf with `keys` and `mode`
// when `keys` is given; otherwise none.
std::string ConfigFolder(const char* keys = nullptr, mode_t mode = 0600) {
    const std::string folder = ScratchPath("config");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/Quorrel");
    if (keys) {
        const std::string file = folder + "/Quorrel/keys.conf";
        std::ofstream(file) << keys;
        chmod(file.c_str(), mode);
    }
    return folder;
}

// Runs `quorrel-cli ARGS` with `config` as its configuration folder.
CliRun Cli(const std::string& config, const std::string& args) {
    const std::string err = ScratchPath("err.txt");
    const std::string command = "env LC_ALL=C TZ=UTC XDG_CONFIG_HOME='" + config + "' '" +
                                std::string(QUORREL_CLI) + "' " + args + " 2> '" + err + "'";
    return testing::RunShell(command, err);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The text after the report's structures: the sensor member and the object's end, or only the
// end when no sensor is recognised.
std::string AfterStructures(const std::string& line) {
    const size_t sensor = line.rfind("],\"sensor\":");
    if (sensor != std::string::npos)
        return line.substr(sensor + 2);
    return line.substr(line.size() - 1);
}

std::vector<std::string> SensorMembers(const CliRun& run) {
    std::vector<std::string> members;
    for (const std::string& line : Lines(run.out))
        members.push_back(AfterStructures(line));
    return members;
}

// The reports of the capture in order, without keys: each maker's values with its format's
// decimals, no member for the advert that is no sensor's, the encrypted ones named without
// values, and the impossible humidity left out with its reason.
TEST(SensorOutput, DecodeJsonGivesEachSensorsReadingAfterTheReportsMembers) {
    const CliRun run = Cli(ConfigFolder(), "decode --json '" + kCapture + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> expected = {
        R"("sensor":{"brand":"Xiaomi","model":"LYWSD03MMC_ATC","values":{"tempc":23.2,"tempf":73.76,"hum":46,"batt":90,"volt":2.956}}})",
        R"("sensor":{"brand":"Govee","model":"H5075","values":{"tempc":21.7,"tempf":71.06,"hum":50.2,"batt":100}}})",
        R"("sensor":{"brand":"Ruuvi","model":"RuuviTag_RAWv2","values":{"tempc":24.3,"tempf":75.74,"hum":53.49,"pres":1000.44,"accx":0.004,"accy":-0.004,"accz":1.036,"volt":2.977,"tx":4,"mov":66,"seq":205}}})",
        R"("sensor":{"brand":"SwitchBot","model":"Meter","values":{"tempc":25.5,"tempf":77.9,"hum":50,"batt":100}}})",
        "}",
        R"("sensor":{"brand":"Xiaomi","model":"LYWSD03MMC","encrypted":true}})",
        R"("sensor":{"brand":"Shelly","model":"BLU H&T","encrypted":true}})",
        R"("sensor":{"brand":"Xiaomi","model":"LYWSD03MMC_ATC","values":{"tempc":24,"tempf":75.2,"hum":45,"batt":90,"volt":2.956}}})",
        R"("sensor":{"brand":"Xiaomi","model":"LYWSD03MMC_PVVX","values":{"tempc":23.12,"tempf":73.616,"volt":2.956,"batt":90},"dropped":["hum 300.00 % is outside 0..100 %"]}})",
        R"("sensor":{"brand":"Shelly","model":"BLU H&T","encrypted":true}})",
        R"("sensor":{"brand":"Xiaomi","model":"LYWSD03MMC_ATC","values":{"tempc":25,"tempf":77,"hum":44,"batt":90,"volt":2.956}}})",
    };
    EXPECT_EQ(SensorMembers(run), expected);
    // The members before the sensor's are those of a report without one.
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines[0].rfind(R"({"time":"2027-01-15T08:00:00.100000Z","scanner":)", 0), 0u);
}

// The keys file of the user's configuration folder opens the encrypted adverts; keys that do
// not fit are said once per advertiser, by address, never by key, and the adverts stay shut.
TEST(SensorOutput, TheKeysFileOpensEncryptedAdvertsAndAWrongKeyIsSaidOnce) {
    const CliRun right = Cli(ConfigFolder(kRightKeys), "decode --json '" + kCapture + "'");
    EXPECT_EQ(right.status, 0) << right.err;
    EXPECT_EQ(right.err, "");
    std::vector<std::string> members = SensorMembers(right);
    ASSERT_EQ(members.size(), 11u);
    EXPECT_EQ(
        members[5],
        R"("sensor":{"brand":"Xiaomi","model":"LYWSD03MMC","values":{"tempc":23,"tempf":73.4}}})");
    EXPECT_EQ(
        members[6],
        R"("sensor":{"brand":"Shelly","model":"BLU H&T","values":{"tempc":25.06,"tempf":77.11,"hum":50.55}}})");
    EXPECT_EQ(members[9], members[6]);

    const std::string config = ConfigFolder(kWrongKeys);
    const CliRun wrong = Cli(config, "decode --json '" + kCapture + "'");
    EXPECT_EQ(wrong.status, 0);
    members = SensorMembers(wrong);
    ASSERT_EQ(members.size(), 11u);
    EXPECT_EQ(
        members[5],
        R"("sensor":{"brand":"Xiaomi","model":"LYWSD03MMC","encrypted":true,"wrongKey":true}})");
    EXPECT_EQ(members[9],
              R"("sensor":{"brand":"Shelly","model":"BLU H&T","encrypted":true,"wrongKey":true}})");
    const std::string keys = config + "/Quorrel/keys.conf";
    EXPECT_EQ(wrong.err, "quorrel-cli decode: the key of A4:C1:38:12:34:56 in " + keys +
                             " does not fit its adverts; their values are left out.\n"
                             "quorrel-cli decode: the key of 54:48:E6:8F:80:A5 in " +
                             keys + " does not fit its adverts; their values are left out.\n");
}

// A keys file that cannot be used is said, without a key's text, and the command goes on
// as without keys.
TEST(SensorOutput, AnUnusableKeysFileIsSaidAndTheCommandGoesOn) {
    struct Case {
        const char* what;
        std::string keys;
        mode_t mode;
        std::string says;
    };
    const Case cases[] = {
        {"open to other users", kRightKeys, 0644, "is open to other users (mode 0644)"},
        {"a malformed line", std::string(kRightKeys) + "A4:C1:38:12:34 0011\n", 0600,
         "keys.conf, line 4: expected an address such as A4:C1:38:12:34:56, then a key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run =
            Cli(ConfigFolder(c.keys.c_str(), c.mode), "decode --json '" + kCapture + "'");
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.err.find("quorrel-cli decode: the keys file "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("8a2b5e3c"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        const std::vector<std::string> members = SensorMembers(run);
        ASSERT_EQ(members.size(), 11u);
        EXPECT_EQ(members[6], R"("sensor":{"brand":"Shelly","model":"BLU H&T","encrypted":true}})");
    }
}

// decode --store keeps each sensor report's readings by the minute, the impossible humidity
// left out, and history --values reads them back.
TEST(SensorOutput, DecodedReadingsReadBackAsTheSensorsValues) {
    const std::string db = ScratchPath("history.sqlite");
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((db + suffix).c_str());
    const std::string config = ConfigFolder(kRightKeys);
    const CliRun decoded = Cli(config, "decode --store '" + db + "' '" + kCapture + "'");
    EXPECT_EQ(decoded.status, 0) << decoded.err;

    CliRun values =
        Cli(config, "history --values --address A4:C1:38:11:22:33 --store '" + db + "'");
    EXPECT_EQ(values.status, 0) << values.err;
    EXPECT_EQ(values.out,
              "minute\tkey\tcount\tlowest\thighest\tmean\tlatest\n"
              "2027-1-15 8:0:0\tbatt\t3\t90\t90\t90\t90\n"
              "2027-1-15 8:0:0\thum\t2\t45\t46\t45.5\t45\n"
              "2027-1-15 8:0:0\ttempc\t3\t23.12\t24\t23.44\t23.12\n"
              "2027-1-15 8:0:0\ttempf\t3\t73.616\t75.2\t74.192\t73.616\n"
              "2027-1-15 8:0:0\tvolt\t3\t2.956\t2.956\t2.956\t2.956\n"
              "2027-1-15 8:1:0\tbatt\t1\t90\t90\t90\t90\n"
              "2027-1-15 8:1:0\thum\t1\t44\t44\t44\t44\n"
              "2027-1-15 8:1:0\ttempc\t1\t25\t25\t25\t25\n"
              "2027-1-15 8:1:0\ttempf\t1\t77\t77\t77\t77\n"
              "2027-1-15 8:1:0\tvolt\t1\t2.956\t2.956\t2.956\t2.956\n");

    // An encrypted sensor's readings are kept once its key opens them.
    values = Cli(config, "history --values --address 54:48:E6:8F:80:A5 --store '" + db + "'");
    EXPECT_EQ(values.status, 0) << values.err;
    EXPECT_EQ(values.out,
              "minute\tkey\tcount\tlowest\thighest\tmean\tlatest\n"
              "2027-1-15 8:0:0\thum\t2\t50.55\t50.55\t50.55\t50.55\n"
              "2027-1-15 8:0:0\ttempc\t2\t25.06\t25.06\t25.06\t25.06\n"
              "2027-1-15 8:0:0\ttempf\t2\t77.108\t77.108\t77.108\t77.108\n");
}

}  // namespace
}  // namespace quorrel
