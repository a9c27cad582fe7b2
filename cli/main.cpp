// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli: Quorrel's tools without a window. The first argument names the subcommand.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "about/licence_notice.h"
#include "cli/commands.h"
#include "cli/usage_error.h"

namespace {

struct Subcommand {
    const char* name;
    const char* summary;
    int (*run)(const std::vector<std::string>& args);
};

// A new subcommand is one line here and a function declared in commands.h.
constexpr Subcommand kSubcommands[] = {
    {"command", "send the scanner a counter command and print its reply",
     quorrel::RunScannerCommand},
    {"convert", "write a capture as pcapng or as hex text", quorrel::RunConvertCommand},
    {"decode", "decode a capture of raw scanner reports", quorrel::RunDecodeCommand},
    {"history", "print the stored history of what was heard", quorrel::RunHistoryCommand},
    {"list", "list the scanners plugged in", quorrel::RunListCommand},
    {"scan", "decode the scanners' reports live", quorrel::RunScanCommand},
};

void PrintUsage(std::FILE* out) {
    std::fputs("Usage: quorrel-cli COMMAND [options]\n\nCommands:\n", out);
    for (const Subcommand& command : kSubcommands) {
        std::fprintf(out, "  %-10s %s\n", command.name, command.summary);
    }
    std::fputs(
        "\n'quorrel-cli COMMAND --help' describes a command's options;\n"
        "'quorrel-cli --version' prints the version.\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::puts("quorrel-cli " QUORREL_VERSION);
        std::fputs(quorrel::kLicenceNotice, stdout);
        return 0;
    }
    for (const Subcommand& command : kSubcommands) {
        if (std::strcmp(argv[1], command.name) == 0) {
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    const std::string what = argv[1][0] == '-' ? "unknown option " : "unknown command ";
    return quorrel::ReportUsageError(stderr, "quorrel-cli", what + "'" + argv[1] + "'");
}
