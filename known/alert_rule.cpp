// SPDX-License-Identifier: GPL-3.0-or-later
#include "known/alert_rule.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace quorrel {

namespace {

// Splitting on whitespace drops leading, trailing and repeated blanks, so a text of blanks alone
// gives an empty list.
std::vector<std::string> Words(std::string_view text) {
    std::istringstream stream{std::string(text)};
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The whole word must be a number: "30s" is refused because parsing stops at the "s", before the
// end of the word.
std::optional<double> Number(const std::string& word) {
    double value = 0;
    const char* end = word.data() + word.size();
    // from_chars takes no leading '+'.
    const char* begin = word.data() + (word.size() > 1 && word[0] == '+' ? 1 : 0);
    auto [rest, error] = std::from_chars(begin, end, value);
    // from_chars also reads "inf" and "nan"; neither can serve as a limit or a time, so both are
    // refused here.
    if (error != std::errc() || rest != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Zero passes, and ParseLimit uses this for the hysteresis amount too; ParsePresence refuses zero
// itself.
std::optional<double> Seconds(const std::string& word) {
    auto value = Number(word);
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

// Checks only the form of the name. A well-formed name that no sensor reports still makes a rule.
bool IsQuantity(const std::string& word) {
    if (word.empty())
        return false;
    for (char c : word) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return true;
}

std::optional<AlertRule> Fail(std::string& problem, std::string why) {
    problem = std::move(why);
    return std::nullopt;
}

// "appears [after N]" and "leaves after N".
std::optional<AlertRule> ParsePresence(const std::vector<std::string>& words, AlertRule rule,
                                       std::string& problem) {
    rule.kind = words[0] == "appears" ? AlertKind::Appears : AlertKind::Leaves;
    // A bare "appears" keeps the default absence of 60 seconds; a bare "leaves" goes on to the
    // error below.
    if (words.size() == 1 && rule.kind == AlertKind::Appears)
        return rule;
    if (words.size() != 3 || words[1] != "after")
        return Fail(problem, "write \"" + words[0] + " after SECONDS\"");
    auto seconds = Seconds(words[2]);
    // With an absence of 0, AlertTracker::Tick would count the device as gone at once.
    if (!seconds || *seconds == 0)
        return Fail(problem, "\"after\" needs a number of seconds above 0");
    rule.absenceS = *seconds;
    return rule;
}

// "QUANTITY > LIMIT [for N] [hysteresis H]".
std::optional<AlertRule> ParseLimit(const std::vector<std::string>& words, AlertRule rule,
                                    std::string& problem) {
    // The size is tested first because words[1] and words[2] are read after it. The blanks matter:
    // "tempc>30" is a single word and is refused.
    if (words.size() < 3 || (words[1] != ">" && words[1] != "<") || !IsQuantity(words[0]))
        return Fail(problem,
                    "write appears, leaves after SECONDS, or QUANTITY > LIMIT [for SECONDS]");
    rule.kind = words[1] == ">" ? AlertKind::Above : AlertKind::Below;
    rule.quantity = words[0];
    auto limit = Number(words[2]);
    if (!limit)
        return Fail(problem, "the limit \"" + words[2] + "\" is not a number");
    rule.limit = *limit;
    // Set before the options are read, so that a "hysteresis" among them replaces the default.
    rule.hysteresis = rule.quantity == "rssi" ? kRssiHysteresis : kValueHysteresis;
    // Options come as name and number, in either order; when one is repeated the last counts. In
    // "rssi > -70 for 10 hysteresis 5" the names are at k = 3 and k = 5.
    for (size_t k = 3; k < words.size(); k += 2) {
        if (k + 1 >= words.size())
            return Fail(problem, "\"" + words[k] + "\" needs a number after it");
        auto value = Seconds(words[k + 1]);
        if (words[k] == "for" && value)
            rule.holdS = *value;
        else if (words[k] == "hysteresis" && value)
            rule.hysteresis = *value;
        else
            return Fail(problem, "\"" + words[k] + " " + words[k + 1] +
                                     "\" is neither \"for SECONDS\" nor \"hysteresis AMOUNT\"");
    }
    return rule;
}

}  // namespace

std::optional<AlertRule> ParseAlertRule(std::string_view text, std::string& problem) {
    const std::vector<std::string> words = Words(text);
    if (words.empty())
        return Fail(problem, "the alert is empty");
    AlertRule rule;
    rule.text = std::string(text);
    // The first word alone decides the form, so "appears > 5" is refused as a presence rule and
    // never read as a limit.
    if (words[0] == "appears" || words[0] == "leaves")
        return ParsePresence(words, std::move(rule), problem);
    return ParseLimit(words, std::move(rule), problem);
}

}  // namespace quorrel
