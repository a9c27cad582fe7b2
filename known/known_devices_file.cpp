// SPDX-License-Identifier: GPL-3.0-or-later
#include "known/known_devices_file.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <set>

#include "secrets/secret_file.h"

namespace quorrel {

namespace {

// Turns the text of the devices file into a list of devices and a list of problems.
// LoadKnownDevicesFile reads the text, ParseKnownDevices cuts it into numbered lines, and
// DevicesReader collects the settings of one section at a time, handing each value to the parser
// for its key. A device joins the result only when its section closes, at the next header or at
// End. Parsers report failure as an empty optional, which becomes a message, and reading goes on
// with the next line.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// A comment starts with ';' or '#' at the start of a line or after a blank.
std::string_view WithoutComment(std::string_view line) {
    // The blank before the mark matters: "name = a#b" keeps its '#', while "name = a #b" is cut
    // after the 'a'.
    for (size_t k = 0; k < line.size(); ++k) {
        const bool mark = line[k] == ';' || line[k] == '#';
        if (mark && (k == 0 || std::isspace(static_cast<unsigned char>(line[k - 1]))))
            return line.substr(0, k);
    }
    return line;
}

// `count` bytes of hex digits, separators '-' and ':' skipped.
template <size_t N>
std::optional<std::array<uint8_t, N>> HexBytes(std::string_view text) {
    std::array<uint8_t, N> bytes{};
    size_t digits = 0;
    for (char c : text) {
        if (c == '-' || c == ':')
            continue;
        int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : std::isxdigit(static_cast<unsigned char>(c))
                        ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                        : -1;
        // Checked before the write below, so a surplus digit cannot index past the array.
        if (value < 0 || digits >= 2 * N)
            return std::nullopt;
        // The first digit of a pair lands in the low half and the second pushes it up: "A4" gives
        // 0x0A, then 0xA4.
        bytes[digits / 2] = static_cast<uint8_t>(bytes[digits / 2] << 4 | value);
        ++digits;
    }
    if (digits != 2 * N)
        return std::nullopt;
    return bytes;
}

std::optional<uint16_t> U16(std::string_view text) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a decimal number: "65535" passes, while "65536", "12x" and an empty
    // text fail.
    if (error != std::errc() || end != text.data() + text.size() || value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

std::vector<std::string_view> CommaParts(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        // Without a further comma the length is larger than what is left, and substr clamps it to
        // the rest. There is thus at least one part, so callers may use parts[0]; a trailing comma
        // adds an empty last part.
        parts.push_back(Trim(text.substr(start, comma - start)));
        if (comma == std::string_view::npos)
            return parts;
        start = comma + 1;
    }
}

// "UUID[, MAJOR[, MINOR]]".
std::optional<IBeaconIdentity> ParseIBeacon(std::string_view text) {
    const auto parts = CommaParts(text);
    if (parts.size() > 3)
        return std::nullopt;
    IBeaconIdentity beacon;
    auto uuid = HexBytes<16>(parts[0]);
    if (!uuid)
        return std::nullopt;
    beacon.uuid = *uuid;
    // Assigns and tests at once. A part that is present must parse, while an absent one leaves the
    // field empty, which the matcher takes as any value.
    if (parts.size() > 1 && !(beacon.major = U16(parts[1])))
        return std::nullopt;
    if (parts.size() > 2 && !(beacon.minor = U16(parts[2])))
        return std::nullopt;
    return beacon;
}

// "NAMESPACE[, INSTANCE]": 10 and 6 bytes in hex.
std::optional<EddystoneUidIdentity> ParseEddystone(std::string_view text) {
    const auto parts = CommaParts(text);
    if (parts.size() > 2)
        return std::nullopt;
    EddystoneUidIdentity uid;
    auto nameSpace = HexBytes<10>(parts[0]);
    if (!nameSpace)
        return std::nullopt;
    uid.nameSpace = *nameSpace;
    if (parts.size() > 1 && !(uid.instance = HexBytes<6>(parts[1])))
        return std::nullopt;
    return uid;
}

// The section's own name and its alerts do not count, since neither can tie an advert to the
// device.
bool Recognisable(const KnownDevice& device) {
    return device.address || device.irk || device.ibeacon || device.eddystone ||
           !device.advertisedName.empty();
}

// Reads one "key = value" line into `device`; the problem, empty when the line was taken.
std::string TakeSetting(std::string_view key, std::string_view value, KnownDevice& device) {
    // A repeated key replaces the earlier value, and a malformed repeat clears it; alerts add up
    // instead.
    if (key == "irk") {
        // The key's text is never repeated: the message says only what form it should have.
        device.irk = ParseIdentityResolvingKey(value);
        return device.irk ? "" : "the irk is neither 32 hex digits nor base64";
    }
    if (key == "address") {
        device.address = HexBytes<6>(value);
        return device.address ? "" : "the address is not of the form A4:C1:38:12:34:56";
    }
    if (key == "ibeacon") {
        device.ibeacon = ParseIBeacon(value);
        return device.ibeacon ? "" : "write ibeacon = UUID[, MAJOR[, MINOR]]";
    }
    if (key == "eddystone") {
        device.eddystone = ParseEddystone(value);
        return device.eddystone ? ""
                                : "write eddystone = NAMESPACE[, INSTANCE] (20 and 12 hex digits)";
    }
    if (key == "name") {
        device.advertisedName = std::string(value);
        return value.empty() ? "the name is empty" : "";
    }
    if (key == "alert") {
        std::string problem;
        if (auto rule = ParseAlertRule(value, problem))
            device.alerts.push_back(std::move(*rule));
        return problem.empty() ? "" : "alert: " + problem;
    }
    return "\"" + std::string(key) +
           "\" is not one of irk, address, ibeacon, eddystone, name, alert";
}

class DevicesReader {
public:
    explicit DevicesReader(KnownDevices& out) : out_(out) {}

    void Line(size_t number, std::string_view line) {
        line = Trim(WithoutComment(line));
        if (line.empty())
            return;
        if (line.front() == '[')
            return Section(number, line);
        // Only the first '=' splits the line, so the '=' padding of a base64 key stays in the
        // value.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return Problem(number, "not a [device] line nor a key = value line");
        if (!current_)
            return Problem(number, "a setting before the first [device] line");
        const std::string problem =
            TakeSetting(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), *current_);
        if (!problem.empty())
            Problem(number, problem);
    }

    void End() { Finish(); }

private:
    void Section(size_t number, std::string_view line) {
        // The open device is closed before any check, so a refused header leaves no current device
        // and the settings under it cannot land in the previous one.
        Finish();
        // A line here starts with '[', so one that ends in ']' has at least two characters and the
        // subtraction cannot wrap. A missing ']' is treated as a missing name.
        const std::string_view name =
            line.back() == ']' ? Trim(line.substr(1, line.size() - 2)) : "";
        if (name.empty())
            return Problem(number, "a section needs a name: [my phone]");
        // The name stays taken even if its section is later dropped for having nothing to
        // recognise it by.
        if (!names_.insert(std::string(name)).second)
            return Problem(number, "[" + std::string(name) + "] is named twice; the first is kept");
        // The previous device is already in the list or dropped, so this count is complete.
        if (out_.devices.size() >= kMostKnownDevices)
            return Problem(number, "more than " + std::to_string(kMostKnownDevices) + " devices");
        current_ = KnownDevice{};
        current_->name = std::string(name);
        sectionLine_ = number;
    }

    void Finish() {
        if (!current_)
            return;
        if (Recognisable(*current_))
            out_.devices.push_back(std::move(*current_));
        else
            Problem(sectionLine_,
                    "[" + current_->name + "] names no address, irk, ibeacon, eddystone or name");
        // Moving from the device leaves the optional engaged; without the reset the next call
        // would add an emptied device.
        current_.reset();
    }

    void Problem(size_t number, const std::string& why) {
        out_.problems.push_back("line " + std::to_string(number) + ": " + why);
    }

    KnownDevices& out_;
    std::optional<KnownDevice> current_;
    std::set<std::string> names_;
    size_t sectionLine_ = 0;
};

}  // namespace

KnownDevices ParseKnownDevices(std::string_view text) {
    KnownDevices devices;
    DevicesReader reader(devices);
    size_t number = 0;
    // `<=` lets a last line without a newline through, and start then becomes size + 1, which ends
    // the loop. Blank lines are counted too, so the numbers match the file.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        reader.Line(++number, text.substr(start, end - start));
        start = end + 1;
    }
    // Without this call the last section would be lost, as no header follows to close it.
    reader.End();
    return devices;
}

KnownDevices LoadKnownDevicesFile(const std::string& path) {
    struct stat status;
    // Only a missing file passes silently; when stat fails for another reason, the read below is
    // still tried and its problem reported.
    if (path.empty() || (::stat(path.c_str(), &status) != 0 && errno == ENOENT))
        return {};
    std::string text;
    const std::string problem = ReadSecretFile(path, "the known devices file", text);
    if (!problem.empty())
        return {{}, {problem}};
    KnownDevices devices = ParseKnownDevices(text);
    for (std::string& line : devices.problems)
        line = path + ": " + line;
    return devices;
}

std::string DefaultKnownDevicesPath() {
    return QuorrelConfigPath("devices.conf");
}

}  // namespace quorrel
