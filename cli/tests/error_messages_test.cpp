// SPDX-License-Identifier: GPL-3.0-or-later
// What quorrel-cli says about bad input and wrong usage, as a newcomer meets it: for each
// case, the exit status and the exact messages on standard error.
#include <gtest/gtest.h>

#include "cli/tests/cli_run.h"

#include <sys/wait.h>
#include "cli/tests/temp_path.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace quorrel {
namespace {

using namespace std::string_literals;

using testing::CliRun;

// Runs `quorrel-cli ARGS < input` in the C locale, so that the messages cannot depend on the
// user's locale; with `inputPath`, standard input is that file or folder instead.
CliRun RunCli(const std::string& args, const std::string& input = "",
              const std::string& inputPath = "") {
    std::string in = inputPath;
    if (in.empty()) {
        in = testing::TempPath("cli_errors_in");
        std::ofstream(in, std::ios::binary) << input;
    }
    const std::string err = testing::TempPath("cli_errors_err");
    const std::string command = "env LC_ALL=C TZ=UTC '" + std::string(QUORREL_CLI) + "' " + args +
                                " < '" + in + "' 2> '" + err + "'";
    return testing::RunShell(command, err);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// A report line the decoder accepts: a scan report of 6B:CD:FE:4D:AB:10 at -67 dBm.
const std::string kGoodLine =
    "@1617955503.045 23 7C 31 30 3A 41 42 3A 34 44 3A 46 45 3A 43 44 "
    "3A 36 42 7C 2D 36 37 7C 30 30 00\n";

TEST(ErrorMessages, BadInputLinesQuoteTheOffendingTextShortAndEscaped) {
    struct Case {
        const char* what;
        std::string input;
        std::string firstLine;
    } cases[] = {
        {"hex pair", "23 7G\r\n", "line 1: not a hex byte: \"7G\""},
        {"NUL byte inside a line", "23 00\0zz\n"s, "line 1: not a hex byte: \"00\\x00zz\""},
        {"control and invalid bytes", "23 \x01\xFF\xC3\xA9\xE4\xB8\xAD\\\"\n",
         "line 1: not a hex byte: \"\\x01\\xFFé中\\\\\\\"\""},
        {"terminal escape sequence in the clock", "@\x1B[2J 23\n",
         "line 1: bad clock \"@\\x1B[2J\" (expected @SECONDS or @SECONDS.mmm)"},
        {"right-to-left override",
         "23 \xE2\x80\xAE"
         "AB\n",
         "line 1: not a hex byte: \"\\xE2\\x80\\xAE"
         "AB\""},
        {"long field", "; comment\n23 " + std::string(300, 'Z') + "\n",
         "line 2: not a hex byte: \"" + std::string(40, 'Z') + "\"..."},
        {"no bytes", "@1617955503\n", "line 1: no report bytes"},
    };
    for (const Case& c : cases) {
        CliRun run = RunCli("decode --stats", c.input + kGoodLine);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.err, c.firstLine + "\n") << c.what;
        // The good line after the bad one is still decoded.
        EXPECT_EQ(Lines(run.out).size(), 2u) << c.what;
    }
}

TEST(ErrorMessages, AfterTwentyBadLinesTheRestAreCountedInOneLine) {
    struct Case {
        int badLines;
        const char* summary;  // the last line of standard error
    } cases[] = {
        {20, "line 40: not a hex byte: \"x\""},
        {21, "... 1 more bad line"},
        {300, "... 280 more bad lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badLines);
        // Every bad line follows a good one, and a good line ends the input.
        std::string input;
        for (int i = 0; i < c.badLines; ++i)
            input += kGoodLine + "23 x\n";
        CliRun run = RunCli("decode --records", input + kGoodLine);
        EXPECT_EQ(run.status, 1);
        const std::vector<std::string> errors = Lines(run.err);
        ASSERT_EQ(errors.size(), size_t(std::min(c.badLines, 21)));
        EXPECT_EQ(errors.front(), "line 2: not a hex byte: \"x\"");
        EXPECT_EQ(errors[19], "line 40: not a hex byte: \"x\"");
        EXPECT_EQ(errors.back(), c.summary);
        // The records view: its captions and one row per good line.
        EXPECT_EQ(Lines(run.out).size(), size_t(1 + c.badLines + 1));
    }
}

TEST(ErrorMessages, ABinaryFileGivesAFewShortPrintableLines) {
    std::mt19937 random(14);
    std::string bytes(200 * 1024, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    CliRun run = RunCli("decode --log", bytes);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> errors = Lines(run.err);
    ASSERT_EQ(errors.size(), 21u);
    EXPECT_EQ(errors.back().rfind("... ", 0), 0u) << errors.back();
    for (const std::string& line : errors) {
        EXPECT_EQ(line.rfind("line ", 0) == 0, &line != &errors.back()) << line;
        // At most 40 characters of four bytes each, the quotes and the longest message.
        EXPECT_LE(line.size(), 240u) << line;
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        })) << line;
    }
}

TEST(ErrorMessages, AnInputThatCannotBeReadIsNamedWithTheReason) {
    const std::string dir = ::testing::TempDir();
    struct Case {
        std::string args;
        std::string inputPath;  // standard input
        std::string message;
    } cases[] = {
        {"decode '" + dir + "'", "", "cannot read " + dir + ": Is a directory"},
        {"decode -", dir, "cannot read standard input: Is a directory"},
        {"decode /nonexistent/capture.txt", "",
         "cannot open /nonexistent/capture.txt: No such file or directory"},
        // Reading the first page of a process's own memory fails with an I/O error.
        {"decode --log /proc/self/mem", "", "cannot read /proc/self/mem: Input/output error"},
    };
    for (const Case& c : cases) {
        CliRun run = RunCli(c.args, "", c.inputPath);
        EXPECT_EQ(run.status, 1) << c.args;
        EXPECT_EQ(run.err, "quorrel-cli decode: " + c.message + "\n") << c.args;
        EXPECT_EQ(run.out, "") << c.args;
    }
}

TEST(ErrorMessages, WrongUsageNamesTheErrorAndWhereTheHelpIs) {
    struct Case {
        const char* args;
        const char* firstLine;
        const char* program;  // the command whose help the second line points to
    } cases[] = {
        {"bogus", "quorrel-cli: unknown command 'bogus'", "quorrel-cli"},
        {"--bogus", "quorrel-cli: unknown option '--bogus'", "quorrel-cli"},
        {"decode --bogus", "quorrel-cli decode: unknown option --bogus", "quorrel-cli decode"},
        {"decode --stats --rssi", "quorrel-cli decode: option --rssi needs a value",
         "quorrel-cli decode"},
        {"decode a b", "quorrel-cli decode: more than one FILE", "quorrel-cli decode"},
        {"list --bogus", "quorrel-cli list: unknown argument --bogus", "quorrel-cli list"},
        {"list --simulate=0", "quorrel-cli list: bad count in --simulate=0", "quorrel-cli list"},
        {"scan --duration 0", "quorrel-cli scan: --duration needs a number of seconds above 0",
         "quorrel-cli scan"},
        {"scan extra", "quorrel-cli scan: unknown argument extra", "quorrel-cli scan"},
        {"command", "quorrel-cli command: missing command: read, clear or collect",
         "quorrel-cli command"},
        {"command reset", "quorrel-cli command: unknown command 'reset': read, clear or collect",
         "quorrel-cli command"},
        {"command read clear", "quorrel-cli command: one command at a time: clear",
         "quorrel-cli command"},
        {"command read --device", "quorrel-cli command: --device needs a PATH",
         "quorrel-cli command"},
        {"command read --device /dev/hidraw0 --simulate",
         "quorrel-cli command: --device and --simulate exclude each other", "quorrel-cli command"},
        {"command --bogus read", "quorrel-cli command: unknown argument --bogus",
         "quorrel-cli command"},
        {"list --paths=1", "quorrel-cli list: unknown argument --paths=1", "quorrel-cli list"},
        // A history option gives one message whichever command takes it (the window too).
        {"scan --store", "quorrel-cli scan: --store needs a file name", "quorrel-cli scan"},
        {"decode --store=", "quorrel-cli decode: --store needs a file name", "quorrel-cli decode"},
        {"history --store", "quorrel-cli history: --store needs a file name",
         "quorrel-cli history"},
    };
    for (const Case& c : cases) {
        CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
        EXPECT_EQ(run.err, std::string(c.firstLine) + "\nTry '" + c.program +
                               " --help' for more information.\n");
    }
}

TEST(ErrorMessages, HelpGoesToStandardOutput) {
    for (const char* args :
         {"--help", "-h", "decode --help", "list -h", "scan --help", "command --help"}) {
        CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 0) << args;
        EXPECT_EQ(run.err, "") << args;
        EXPECT_EQ(FirstLine(run.out).rfind("Usage: quorrel-cli", 0), 0u) << args;
    }
    // Without a command there is nothing to do: the short usage, on standard error.
    CliRun run = RunCli("");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FirstLine(run.err), "Usage: quorrel-cli COMMAND [options]");
}

}  // namespace
}  // namespace quorrel
