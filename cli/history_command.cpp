// SPDX-License-Identifier: GPL-3.0-or-later
// quorrel-cli history: reads the history database back, as the statistics view of a period
// or as one advertiser's (or one known device's) RSSI minute by minute.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/history_period.h"
#include "cli/usage_error.h"
#include "cli/view_exports.h"
#include "cli/view_options.h"
#include "decode/wall_clock.h"
#include "pipeline/store_arguments.h"
#include "sightings/qt/system_regional_settings.h"
#include "sightings/sighting_table.h"
#include "sightings/sightings_session.h"
#include "sightings/time_text.h"
#include "store/default_path.h"
#include "store/history_query.h"
#include "store/history_recorder.h"

namespace quorrel {

namespace {

// Turns the arguments into one query on the history database and prints its result as
// tab-separated text. ParseArgs fills a HistoryArgs and rejects conflicting choices before the
// database is opened, so the print functions can rely on its checks, for instance when they
// dereference the address. RunHistoryCommand then picks one of four printers, with the statistics
// view as the fallback. That view goes through a SightingTable and a SightingsSession, while the
// other three write their rows directly. Wrong usage is reported through UsageError; a failure of
// the store, the output or an export gives exit status 1.
const char* const kUsage =
    "Usage: quorrel-cli history [options]\n"
    "Prints the statistics view of the stored history (TSV, the columns and texts of\n"
    "'decode --stats'), or the RSSI of one advertiser minute by minute.\n"
    "  --store PATH     the history database (default:\n"
    "                   $XDG_DATA_HOME/quorrel/history.sqlite)\n"
    "  --since WHEN     from WHEN on: a duration back from now (90s, 15m, 2h, 1d, 1w, 1h30m)\n"
    "                   or a local time (2026-12-16, 2026-12-16 08:00, 2026-12-16T08:00:05)\n"
    "  --until WHEN     up to WHEN, in the same forms\n"
    "  --address A      only the advertiser whose address text is A\n"
    "  --identity NAME  only the known device NAME (its section in devices.conf), across all\n"
    "                   the addresses it was heard from; with --minutes and --values, their\n"
    "                   minutes summed over those addresses\n"
    "  --stats          the statistics view of the period (the default)\n"
    "  --minutes        one row per minute for the advertiser of --address: the minute,\n"
    "                   the count, the lowest, highest and mean RSSI of every scanner\n"
    "  --values         one row per minute and reading for the sensor of --address: the\n"
    "                   minute, the key (tempc, hum, batt, ...), the count, the lowest,\n"
    "                   highest, mean and latest value\n"
    "  --events         one row per event of a sensor (a button press, a counter that moved)\n"
    "                   in the period, of --address or of every advertiser: the time, the\n"
    "                   address, the key, the event type, the value and the count\n"
    "Without --since and --until the whole history counts, with each advertiser's totals\n"
    "(kept also when old minutes are deleted); with either, every minute that overlaps the\n"
    "period counts in full.\n"
    "The filter options of 'decode' (--filter, --rssi, --mac, --mac-not, --name, --times,\n"
    "--ibeacon) choose the rows of the statistics view as the window's filter page does.\n"
    "  --export-stats FILE  also write the statistics view to the .xlsx workbook FILE\n";

const char* const kPrefix = "quorrel-cli history: ";

// What ParseArgs hands to the printers. The path starts at the default and may be empty when none
// can be derived, which ParseArgs checks last. The optionals tell "not given" from "given but
// empty".
struct HistoryArgs {
    std::string path = DefaultHistoryPath();
    HistoryPeriod period;
    std::optional<std::string> address;
    std::optional<std::string> identity;
    bool minutes = false;
    bool values = false;
    bool events = false;
    ViewOptions view;
    ExportTargets exports;
};

int UsageError(const std::string& message) {
    return ReportUsageError(stderr, "quorrel-cli history", message);
}

// Takes "--name VALUE" or "--name=VALUE".
bool TakeValue(const std::vector<std::string>& args, size_t& i, const char* name,
               std::optional<std::string>& value, std::string& error) {
    const std::string& arg = args[i];
    // With the name "--since", the argument "--since=2h" matches the prefix "--since=" and yields
    // "2h". "--since=" alone yields an empty value, which still counts as given.
    std::string prefix = std::string(name) + "=";
    if (arg.compare(0, prefix.size(), prefix) == 0) {
        value = arg.substr(prefix.size());
        return true;
    }
    if (arg != name)
        return false;
    // A missing value still returns true, because the option was recognised; the caller has to
    // look at `error` to notice it. Otherwise ++i moves the caller's index onto the value, so that
    // its loop doesn't read the value as an option.
    if (i + 1 >= args.size())
        error = "option " + arg + " needs a value";
    else
        value = args[++i];
    return true;
}

// Reads the arguments into `parsed`; returns an error text for wrong usage.
std::optional<std::string> ParseArgs(const std::vector<std::string>& args, HistoryArgs& parsed) {
    // Both bounds are measured from this one reading of the clock, so "--since 2h --until 1h"
    // spans exactly one hour.
    int64_t now = NowUs();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string error;
        std::optional<std::string> value;
        // The database is the one thing this command needs, so --no-store is no option here.
        StoreChoice store;
        const StoreArgumentResult history = TakeStoreArgument(args, i, store, error, false);
        if (history == StoreArgumentResult::kTaken) {
            parsed.path = store.path;
        } else if (history == StoreArgumentResult::kError) {
            return error;
        } else if (TakeValue(args, i, "--since", value, error) ||
                   TakeValue(args, i, "--until", value, error)) {
            // `arg` still refers to the option itself, even when TakeValue has moved i on to the
            // value. Testing only the start of the text covers both "--since WHEN" and
            // "--since=WHEN".
            std::optional<int64_t>& bound =
                arg.rfind("--since", 0) == 0 ? parsed.period.sinceUs : parsed.period.untilUs;
            // Without a value, TakeValue has already set the error and the check at the end of the
            // loop body returns it. With one, the assignment inside the condition stores the bound
            // and tests it at once.
            if (value && !(bound = ParsePeriodBound(*value, now, error)))
                return error;
        } else if (TakeValue(args, i, "--address", value, error)) {
            parsed.address = value;
        } else if (TakeValue(args, i, "--identity", value, error)) {
            parsed.identity = value;
        } else if (arg == "--minutes") {
            parsed.minutes = true;
        } else if (arg == "--values") {
            parsed.values = true;
        } else if (arg == "--events") {
            parsed.events = true;
        } else {
            // The options shared with decode come last, so this command's own names are matched
            // first. An argument that neither helper takes is unknown, which includes a bare word,
            // as there is no FILE here.
            OptionResult taken = TakeViewOption(args, i, parsed.view, error);
            if (taken == OptionResult::kNotMine)
                taken = TakeExportOption(args, i, parsed.exports, error);
            if (taken == OptionResult::kNotMine)
                return "unknown argument " + arg;
        }
        // One check for all the branches that report through `error` without returning, such as an
        // option at the end of the line whose value is missing.
        if (!error.empty())
            return error;
    }
    // The combinations are checked after the loop, so the order of the options on the command line
    // makes no difference. No default section is filled in here: the tests of view.stats below are
    // meant for a statistics view that was asked for, not for the one printed by default.
    const ViewOptions& view = parsed.view;
    if (view.log || view.records || view.showPackets || parsed.exports.records)
        return std::string("the history has the statistics view only");
    if (parsed.minutes && (view.stats || parsed.exports.stats))
        return std::string("--minutes and the statistics view exclude each other");
    if (parsed.address && parsed.identity)
        return std::string("--address and --identity exclude each other");
    if (parsed.identity && parsed.identity->empty())
        return std::string("--identity needs the name of a known device");
    // An --identity is enough too. PrintMinutes dereferences the address when there is no
    // identity, so one of the two must be present from here on.
    if (parsed.minutes && !parsed.address && !parsed.identity)
        return std::string("--minutes needs --address");
    if (parsed.values && (parsed.minutes || view.stats || parsed.exports.stats))
        return std::string("--values excludes --minutes and the statistics view");
    // PrintValues has the same precondition as PrintMinutes: an address or an identity.
    if (parsed.values && !parsed.address && !parsed.identity)
        return std::string("--values needs --address");
    if (parsed.events && (parsed.values || parsed.minutes || view.stats || parsed.exports.stats))
        return std::string("--events excludes --values, --minutes and the statistics view");
    if (parsed.path.empty())
        return std::string("no --store PATH, and neither XDG_DATA_HOME nor HOME is set");
    return std::nullopt;
}

// The session shows the stored records as the window shows its table: the filter decides
// the rows, the regional settings the texts.
int PrintStats(Database& db, const HistoryArgs& args) {
    // The table is filled before the session's view is refreshed, since the view is made from the
    // table's records. An identity takes precedence in the choice of query; without one, the
    // address is passed on even when absent, which leaves the period as the only limit.
    SightingTable table;
    for (const SightingRecord& record : args.identity
                                            ? ReadIdentityRecords(db, args.period, *args.identity)
                                            : ReadPeriodRecords(db, args.period, args.address))
        table.Restore(record);
    PrintingFrontend frontend(args.view, stdout);
    SystemClock clock;
    SightingsSession session(frontend, clock, table);
    session.SetRegional(SystemRegionalSettings());
    // Nothing is fed in live here, so the view has to be built explicitly before it is printed.
    session.RefreshStatsView();
    PrintStatsView(stdout, session);
    // stdout is buffered, so a full disk or a closed pipe may show up only at the flush. The
    // workbook is still written after such an error, and the exit status reports either failure.
    bool outputFailed = std::fflush(stdout) != 0;
    if (outputFailed)
        std::fprintf(stderr, "%serror writing the output\n", kPrefix);
    bool allWritten = WriteViewExports(args.exports, session, kPrefix, stderr);
    return allWritten && !outputFailed ? 0 : 1;
}

// The number with `decimals` decimals and the regional decimal separator.
std::string DecimalText(double value, int decimals, const RegionalSettings& regional) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string number = text;
    // snprintf gives at most one point, and none with zero decimals or for a value that is not
    // finite; such text is returned unchanged.
    size_t point = number.find('.');
    if (point != std::string::npos)
        number.replace(point, 1, regional.decimalSeparator);
    return number;
}

// Both operands become double before the division, or the fraction would be lost: a sum of -131
// over 2 readings gives -65.5. The count must not be zero.
std::string MeanText(const MinuteRow& row, const RegionalSettings& regional) {
    return DecimalText(double(row.rssiSum) / double(row.count), 1, regional);
}

// A reading as short as it can be without losing what sensors send: at most three
// decimals, trailing zeros left out (21.9, 100, 1013.25).
std::string ReadingText(double value, const RegionalSettings& regional) {
    std::string text = DecimalText(value, 3, regional);
    size_t separator = text.rfind(regional.decimalSeparator);
    // Three decimals bring a separator with them, so this is for text such as "inf" or "nan",
    // which has no zeros to trim.
    if (separator == std::string::npos)
        return text;
    // "21.900" ends at the 9 and becomes "21.9". In "100.000" the last character other than 0 is
    // the separator itself, so the end moves to just before it and "100" remains; the zeros of the
    // whole part are never reached. The separator's size is counted in because it may be longer
    // than one byte.
    size_t end = text.find_last_not_of('0');
    if (end == separator + regional.decimalSeparator.size() - 1)
        end = separator - 1;
    text.erase(end + 1);
    // A tiny negative value such as -0.0002 is rounded to "-0.000" and trimmed to "-0"; the sign
    // would mean nothing to a reader.
    return text == "-0" ? "0" : text;
}

// Prints the RSSI rows in the order the query returns them. With an identity the rows come from
// the query over its addresses; otherwise ParseArgs has made sure that there is an address to
// dereference.
int PrintMinutes(Database& db, const HistoryArgs& args) {
    RegionalSettings regional = SystemRegionalSettings();
    std::fputs("minute\tcount\tlowest RSSI\thighest RSSI\tmean RSSI\n", stdout);
    for (const MinuteRow& row : args.identity
                                    ? ReadIdentityMinuteRows(db, *args.identity, args.period)
                                    : ReadMinuteRows(db, *args.address, args.period)) {
        // Times are stored in microseconds and TimeText takes seconds, hence the division.
        std::string line = TimeText(row.minuteUs / 1'000'000) + '\t' + std::to_string(row.count) +
                           '\t' + std::to_string(row.lowest) + '\t' + std::to_string(row.highest) +
                           '\t' + MeanText(row, regional) + '\n';
        std::fputs(line.c_str(), stdout);
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%serror writing the output\n", kPrefix);
        return 1;
    }
    return 0;
}

// Works like PrintMinutes, but with a row for each minute and reading key. The readings go through
// ReadingText because their precision differs from key to key, while the RSSI mean has one fixed
// decimal.
int PrintValues(Database& db, const HistoryArgs& args) {
    RegionalSettings regional = SystemRegionalSettings();
    std::fputs("minute\tkey\tcount\tlowest\thighest\tmean\tlatest\n", stdout);
    for (const ValueMinuteRow& row :
         args.identity ? ReadIdentityValueMinuteRows(db, *args.identity, args.period)
                       : ReadValueMinuteRows(db, *args.address, args.period)) {
        std::string line = TimeText(row.minuteUs / 1'000'000) + '\t' + row.key + '\t' +
                           std::to_string(row.count) + '\t' + ReadingText(row.lowest, regional) +
                           '\t' + ReadingText(row.highest, regional) + '\t' +
                           ReadingText(row.mean, regional) + '\t' +
                           ReadingText(row.latest, regional) + '\n';
        std::fputs(line.c_str(), stdout);
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%serror writing the output\n", kPrefix);
        return 1;
    }
    return 0;
}

// The time to the millisecond: a device's presses often come within one second.
std::string EventTimeText(int64_t timeUs) {
    char millis[8];
    // The division drops the microseconds and the remainder keeps the part below one second:
    // 5,045,000 µs is 5045 ms, which leaves 45 and prints as ".045". Without the zero padding it
    // would read as ".45".
    std::snprintf(millis, sizeof millis, ".%03d", int((timeUs / 1000) % 1000));
    return TimeText(timeUs / 1'000'000) + millis;
}

int PrintEvents(Database& db, const HistoryArgs& args) {
    RegionalSettings regional = SystemRegionalSettings();
    std::fputs("time\taddress\tkey\ttype\tvalue\tcount\n", stdout);
    // The address may be absent here, unlike in the minute printers, so it is passed on as an
    // optional and not dereferenced.
    for (const EventRow& row : ReadEventRows(db, args.period, args.address)) {
        std::string line = EventTimeText(row.timeUs) + '\t' + row.address + '\t' + row.key + '\t' +
                           row.type + '\t' + ReadingText(row.value, regional) + '\t' +
                           std::to_string(row.count) + '\n';
        std::fputs(line.c_str(), stdout);
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%serror writing the output\n", kPrefix);
        return 1;
    }
    return 0;
}

}  // namespace

int RunHistoryCommand(const std::vector<std::string>& args) {
    // Help is looked for before anything is parsed, so it wins over wrong arguments elsewhere on
    // the line, and no database has to exist for it.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    HistoryArgs parsed;
    if (std::optional<std::string> error = ParseArgs(args, parsed))
        return UsageError(*error);
    // The printers run inside the try block as well, because a query can fail after the database
    // has opened. A header may then already have been printed; the exit status tells that the
    // output is incomplete.
    try {
        Database db = OpenHistoryForReading(parsed.path);
        // ParseArgs allows at most one of these modes, so the order of the tests doesn't decide
        // between them; with none set, the statistics view is printed.
        if (parsed.values)
            return PrintValues(db, parsed);
        if (parsed.events)
            return PrintEvents(db, parsed);
        return parsed.minutes ? PrintMinutes(db, parsed) : PrintStats(db, parsed);
    } catch (const StoreError& error) {
        std::fprintf(stderr, "%scannot read the history database %s (%s)\n", kPrefix,
                     parsed.path.c_str(), error.what());
        return 1;
    }
}

}  // namespace quorrel
