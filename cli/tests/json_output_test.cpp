// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli decode --json and scan --json: every line is a JSON object that a JSON reader
// takes, one per scan report, with the documented members; the other output stays away.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace quorrel {
namespace {

// `status` stays -1 unless the process exited by itself, so a crash never looks like an exit code.
// `lines` holds standard output without the line ends.
struct CliRun {
    int status = -1;
    std::vector<std::string> lines;
    std::string err;
};

// A scratch file of the running test: ctest runs the tests side by side.
std::string ScratchFile(const std::string& what) {
    return ::testing::TempDir() + "quorrel_cli_json_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + what;
}

// Runs `quorrel-cli ARGS` through the shell, with `environment` ("NAME=VALUE ...") added.
CliRun RunCli(const std::string& args, const std::string& environment = "") {
    const std::string err = ScratchFile("err.txt");
    const std::string command = "env LC_ALL=C TZ=UTC " + environment + " '" +
                                std::string(QUORREL_CLI) + "' " + args + " 2> '" + err + "'";
    CliRun run;
    std::string out;
    // The pipe carries standard output only, as the command sends standard error to a file. It is
    // read to its end before pclose, which waits for the process; a CLI with much to print would
    // otherwise block on a full pipe.
    std::FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        run.lines.push_back(line);
    // Read only after pclose, when the process has ended and its messages are all in the file.
    std::ifstream file(err);
    std::stringstream text;
    text << file.rdbuf();
    run.err = text.str();
    return run;
}

TEST(JsonOutput, DecodeTheExampleCapture) {
    CliRun run =
        RunCli("decode --json '" + std::string(QUORREL_SOURCE_DIR) + "/docs/examples/capture.txt'");
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.lines.empty());
    for (const std::string& line : run.lines) {
        // parse throws on a line that isn't valid JSON, which fails the test.
        const nlohmann::json report = nlohmann::json::parse(line);
        for (const char* key : {"time", "scanner", "address", "rssi", "data", "structures"})
            EXPECT_TRUE(report.contains(key)) << key << " in " << line;
    }
    // The members below are picked by position, so they depend on the order of reports in the
    // capture and of structures within a report.
    const nlohmann::json first = nlohmann::json::parse(run.lines[0]);
    EXPECT_EQ(first["time"], "2021-04-09T08:05:03.045000Z");
    EXPECT_EQ(first["address"], "6B:CD:FE:4D:AB:10");
    EXPECT_EQ(first["rssi"], -67);
    EXPECT_EQ(first["structures"][2]["name"], "Complete Local Name");
    EXPECT_EQ(first["structures"][2]["fields"][0]["value"], "ABCDE");
    const nlohmann::json beacon = nlohmann::json::parse(run.lines[1]);
    EXPECT_EQ(beacon["structures"][1]["fields"][1]["value"], "iBeacon");
}

// A report of a known device names it, whichever way the devices file knows it; a problem of
// the file is said on standard error and the rest of the file still counts.
TEST(JsonOutput, KnownDevicesAreNamed) {
    const std::string config = ScratchFile("config");
    std::system(("rm -rf '" + config + "' && mkdir -p '" + config + "/Quorrel'").c_str());
    const std::string devices = config + "/Quorrel/devices.conf";
    std::ofstream(devices) << "[tag]\nname = ABCDE\n[beacon]\n"
                              "ibeacon = 00112233-4455-6677-8899-AABBCCDDEEFF, 1\n"
                              "[broken]\nirk = 0123\n";
    std::system(("chmod 600 '" + devices + "'").c_str());
    const CliRun run =
        RunCli("decode --json '" + std::string(QUORREL_SOURCE_DIR) + "/docs/examples/capture.txt'",
               "XDG_CONFIG_HOME='" + config + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> identities;
    for (const std::string& line : run.lines) {
        const nlohmann::json report = nlohmann::json::parse(line);
        // A report without an "identity" member gives an empty name, so an unknown device shows up
        // as "@ADDRESS" instead of being left out.
        identities.push_back(report.value("identity", "") + "@" +
                             report["address"].get<std::string>());
    }
    const std::vector<std::string> expected = {"tag@6B:CD:FE:4D:AB:10", "beacon@66:55:44:33:22:11",
                                               "tag@6B:CD:FE:4D:AB:10", "@FE:BA:BE:00:00:01"};
    EXPECT_EQ(identities, expected);
    EXPECT_NE(run.err.find("devices.conf: line 6: the irk is neither 32 hex digits nor base64"),
              std::string::npos)
        << run.err;
    // The message must not repeat the text of the bad key, since key material doesn't belong in
    // error output.
    EXPECT_EQ(run.err.find("0123"), std::string::npos) << run.err;
}

TEST(JsonOutput, RepliesAndMalformedLinesGiveNoJsonLine) {
    const std::string input = ScratchFile("in.txt");
    std::ofstream(input) << "C1 00 00 00 03 00 00 00 05 00\nnot hex\n";
    CliRun run = RunCli("decode --json < '" + input + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_EQ(run.err.rfind("line 2: ", 0), 0u) << run.err;
}

TEST(JsonOutput, SectionsCannotJoinJson) {
    for (const char* args : {"decode --json --stats", "scan --json --log"}) {
        // Standard input is empty, so a CLI that failed to refuse the options would end rather
        // than wait for input.
        CliRun run = RunCli(std::string(args) + " < /dev/null");
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_TRUE(run.lines.empty()) << args;
        EXPECT_NE(run.err.find("--json prints only JSON lines"), std::string::npos) << run.err;
    }
}

TEST(JsonOutput, ScanSimulatedScannerAsReportsCome) {
    CliRun run = RunCli("scan --simulate --duration 1 --json");
    EXPECT_EQ(run.status, 0) << run.err;
    // Without this, a scan that printed nothing would pass, as the loop would have no line to
    // check.
    ASSERT_FALSE(run.lines.empty());
    for (const std::string& line : run.lines) {
        const nlohmann::json report = nlohmann::json::parse(line);
        EXPECT_TRUE(report["structures"].is_array());
        // Six pairs of hex digits and five colons make 17 characters.
        EXPECT_EQ(report["address"].get<std::string>().size(), 17u);
    }
}

}  // namespace
}  // namespace quorrel
