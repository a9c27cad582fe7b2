// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "about/licence_notice.h"
#include "app/window_keeping.h"
#include "pipeline/pipeline_arguments.h"

namespace quorrel {

namespace {

const QString kSimulate = QStringLiteral("--simulate");

// QCommandLineParser has no options with an optional value; a bare --simulate means one
// simulated scanner, so it is spelled out before parsing.
QStringList SpellOutSimulate(QStringList arguments) {
    for (QString& argument : arguments) {
        if (argument == kSimulate)
            argument = kSimulate + QStringLiteral("=1");
    }
    return arguments;
}

WindowCommandLine Exit(int code, const QString& output, bool isError) {
    WindowCommandLine result;
    result.exitNow = true;
    result.exitCode = code;
    result.output = output;
    result.outputIsError = isError;
    return result;
}

}  // namespace

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

namespace {

// The program's name, whether or not an application object tells the parser another.
QString HelpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")),
                 QStringLiteral("Usage: quorrel"));
    return text;
}

}  // namespace

namespace {

// The options read here; every other argument is handed on as it is, in its order.
struct OwnOption {
    const char* name;
    bool takesValue;
};
constexpr OwnOption kOwnOptions[] = {{"h", false},       {"help", false},    {"v", false},
                                     {"version", false}, {"lang", true},     {"simulate", false},
                                     {"store", true},    {"no-store", false}};

const OwnOption* OwnOptionOf(const QString& argument) {
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-") ||
        argument == QLatin1String("--"))
        return nullptr;
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    name = name.section(QLatin1Char('='), 0, 0);
    for (const OwnOption& option : kOwnOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// Splits the arguments into those for this parser (program name first) and the others.
void SplitArguments(const QStringList& arguments, QStringList& own, QStringList& others) {
    own << arguments.value(0);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const OwnOption* option = OwnOptionOf(arguments[i]);
        if (!option) {
            others << arguments[i];
            continue;
        }
        own << arguments[i];
        if (option->takesValue && !arguments[i].contains(QLatin1Char('=')) &&
            i + 1 < arguments.size())
            own << arguments[++i];
    }
}

}  // namespace

namespace {

// The options of the second reading, for --help.
QString MoreOptionsHelp() {
    return QStringLiteral(
               "  --no-adapter    List no Bluetooth adapter of the computer (BlueZ); they are\n"
               "                  listed beside the scanners unless this or the setting\n"
               "                  [adapters] list=false says not to.\n"
               "  --replay <FILE> Replay a capture at start-up.\n"
               "  --speed <X|max> The replay's speed: X times real time, or as fast as "
               "possible.\n"
               "  --no-capture    Record no capture of this session.\n"
               "  --forget-after <SECONDS>\n"
               "                  Advertisers unheard for SECONDS leave the statistics\n"
               "                  view and all the window keeps for them; 0 keeps all.\n"
               "                  Without it the setting [keeping] forgetAfterSeconds\n"
               "                  decides (default 0).\n"
               "\n"
               "The record view keeps its newest %1 rows, the oldest leaving beyond them\n"
               "(the setting [keeping] recordRows in ~/.config/Quorrel/quorrel.conf).\n\n")
               .arg(kDefaultRecordRows) +
           QString::fromUtf8(kPublishOptionsUsage) + QString::fromUtf8(kFleetOptionsUsage);
}

bool ParseSpeed(const std::string& text, double& speed) {
    if (text == "max") {
        speed = 0;
        return true;
    }
    char* end = nullptr;
    speed = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(speed) && speed > 0;
}

// Takes args[i] (and its value) when it is a capture option; `bad` when its value is wrong,
// with i on the value, which the error then names.
bool TakeCaptureArgument(const std::vector<std::string>& args, size_t& i, WindowCommandLine& result,
                         bool& speedGiven, bool& bad) {
    if (args[i] == "--no-capture") {
        result.noCapture = true;
        return true;
    }
    bool replay = args[i] == "--replay";
    bool speed = args[i] == "--speed";
    if (!replay && !speed)
        return false;
    if (i + 1 >= args.size()) {
        bad = true;
        return true;
    }
    ++i;
    if (replay) {
        result.pipeline.replayPath = args[i];
    } else {
        speedGiven = true;
        bad = !ParseSpeed(args[i], result.pipeline.replaySpeed);
    }
    return true;
}

WindowCommandLine Refuse(const std::string& text) {
    return Exit(2, QString::fromLocal8Bit("quorrel: " + text + "\n"), true);
}

WindowCommandLine RefuseWithHint(const std::string& text) {
    return Exit(
        2,
        QString::fromLocal8Bit("quorrel: " + text + "\n" + "'quorrel --help' lists the options.\n"),
        true);
}

// The second reading: the arguments the parser of the window's own options left, read into
// `result` in their order.
WindowCommandLine ReadOtherArguments(WindowCommandLine result) {
    std::vector<std::string> args{std::string()};
    for (const QString& argument : result.otherArguments)
        args.push_back(argument.toLocal8Bit().toStdString());
    bool speedGiven = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--no-adapter") {
            result.noAdapter = true;
            continue;
        }
        if (ParseAdapterOption(args[i], result.pipeline.devices))
            continue;
        std::string error;
        const bool forgetAfter = args[i] == "--forget-after";
        PipelineArgumentResult shared = TakePipelineArgument(args, i, result.pipeline, error);
        if (shared == PipelineArgumentResult::kTaken) {
            result.forgetAfterGiven = result.forgetAfterGiven || forgetAfter;
            continue;
        }
        if (shared == PipelineArgumentResult::kError)
            return RefuseWithHint(error);
        bool bad = false;
        if (!TakeCaptureArgument(args, i, result, speedGiven, bad) || bad)
            return RefuseWithHint("unknown or incomplete option '" + args[i] + "'");
    }
    if (speedGiven && result.pipeline.replayPath.empty())
        return Refuse("--speed needs --replay FILE");
    if (std::string problem = FinishPipelineArguments(result.pipeline); !problem.empty())
        return Refuse(problem);
    return result;
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const QStringList& arguments) {
    return ParseWindowCommandLine(arguments, MoreOptionsHelp());
}

WindowCommandLine ParseWindowCommandLine(const QStringList& arguments,
                                         const QString& moreOptionsHelp) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quorrel watches Bluetooth Low Energy advertising through USB HID "
                       "scanners (0AB6:0165)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Feed the window from N simulated scanners (1 to 64) instead of the "
                       "scanners plugged in; --simulate alone means one."),
        QStringLiteral("N"));
    const QCommandLineOption language(
        QStringLiteral("lang"),
        QStringLiteral("Interface language: zh or en, remembered for later runs; system "
                       "forgets it. Without a remembered language the interface follows the "
                       "system's: Chinese when it is Chinese or unset, English otherwise."),
        QStringLiteral("LANG"));
    const QCommandLineOption store(
        QStringLiteral("store"),
        QStringLiteral("Keep the history (every advertiser and report) in the SQLite file "
                       "PATH instead of the usual one."),
        QStringLiteral("PATH"));
    const QCommandLineOption noStore(QStringLiteral("no-store"),
                                     QStringLiteral("Keep no history this time."));
    parser.addOptions({help, version, simulate, language, store, noStore});

    const QString helpText = HelpText(parser) + moreOptionsHelp;
    const QString usageTail = QStringLiteral("\n\n") + helpText;
    QStringList own, others;
    SplitArguments(arguments, own, others);
    if (!parser.parse(SpellOutSimulate(own)))
        return Exit(2, QStringLiteral("quorrel: ") + parser.errorText() + usageTail, true);
    if (parser.isSet(help))
        return Exit(0, helpText, false);
    if (parser.isSet(version))
        return Exit(
            0, QStringLiteral("quorrel " QUORREL_VERSION "\n") + QString::fromUtf8(kLicenceNotice),
            false);

    WindowCommandLine result;
    result.otherArguments = others;
    result.pipeline.recordRows = kDefaultRecordRows;
    if (parser.isSet(simulate)) {
        bool bad = false;
        const std::string text =
            (kSimulate + QLatin1Char('=') + parser.value(simulate)).toStdString();
        ParseSimulateOption(text, result.pipeline.devices, bad);
        if (bad) {
            return Exit(
                2, QStringLiteral("quorrel: --simulate takes a count from 1 to 64") + usageTail,
                true);
        }
    }
    if (parser.isSet(language)) {
        result.language = parser.value(language);
        if (!QStringList{QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("system")}
                 .contains(result.language)) {
            return Exit(2, QStringLiteral("quorrel: --lang takes zh, en or system") + usageTail,
                        true);
        }
    }
    if (parser.isSet(store)) {
        result.storePath = parser.value(store);
        if (result.storePath.isEmpty())
            return Exit(2, QStringLiteral("quorrel: --store needs a file name") + usageTail, true);
    }
    result.noStore = parser.isSet(noStore);
    return ReadOtherArguments(std::move(result));
}

}  // namespace quorrel
