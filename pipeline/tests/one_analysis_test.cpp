// SPDX-License-Identifier: GPL-3.0-or-later
// Every reader of a report gives the same answer about what its advert is: the table's name
// and remark (the log's and the views'), the JSON line, the published message, the history,
// and what the Sensors tab and the detail window read (the report's analysis). Tricky adverts
// go through one pipeline with its real taps; each reader's answer is put side by side.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "decode/hex_text.h"
#include "decode/scan_report_builder.h"
#include "decode/wall_clock.h"
#include "dissect/advert_summary.h"
#include "dissect/report_analysis.h"
#include "feed/json_lines_tap.h"
#include "pipeline/pipeline.h"
#include "pipeline/pipeline_assembly.h"
#include "publish/advertiser_message.h"
#include "publish/publish_tap.h"
#include "sightings/testing/quiet_frontend.h"
#include "store/history_query.h"

namespace quorrel {
namespace {

// What one reader says of an advert. "-" where the reader carries no such fact.
struct Answer {
    std::string beacon;  // "iBeacon 1/2" (major/minor), or "" for none
    std::string name;
    std::string values;  // "hum=50.55 tempc=25.06", or ""

    bool operator==(const Answer& other) const {
        auto same = [](const std::string& a, const std::string& b) {
            return a == "-" || b == "-" || a == b;
        };
        return same(beacon, other.beacon) && same(name, other.name) && same(values, other.values);
    }
};

std::ostream& operator<<(std::ostream& out, const Answer& answer) {
    return out << "{beacon \"" << answer.beacon << "\", name \"" << answer.name << "\", values \""
               << answer.values << "\"}";
}

std::string Beacon(long long major, long long minor) {
    return "iBeacon " + std::to_string(major) + "/" + std::to_string(minor);
}

// The values a sensor gives, beyond a beacon's own fields, sorted by key.
std::string ValuesText(const std::map<std::string, double>& values) {
    std::string text;
    for (const auto& [key, value] : values) {
        if (key == "major" || key == "minor" || key == "txpower" || key == "tempf")
            continue;
        char number[32];
        std::snprintf(number, sizeof number, "%.2f", value);
        text += (text.empty() ? "" : " ") + key + "=" + number;
    }
    return text;
}

std::string ValuesText(const SensorReading& reading) {
    std::map<std::string, double> values;
    for (const SensorValue& value : reading.values)
        values[value.key] = value.number;
    return ValuesText(values);
}

// What the Sensors tab, the detail window and publishing read of each report, kept by
// address. Publishing's message is made as the publishing tap makes it, without a broker.
class ReadersTap : public ReportTap {
public:
    explicit ReadersTap(const SightingTable& table) : table_(table) {}

    std::map<std::string, Answer> analysis;
    std::map<std::string, Answer> headline;
    std::map<std::string, Answer> mqtt;

    void OnReport(const FeedReport& report, const DecodedReport& decoded) override {
        if (!decoded.IsScan())
            return;
        const std::string& address = decoded.frame.addressText;
        ReportAnalysis& made = AnalysisOf(decoded);
        const AdvertFacts& facts = made.facts();
        analysis[address] = {
            facts.HasIbeacon() ? Beacon(facts.ibeacon.major, facts.ibeacon.minor) : "", "-",
            ValuesText(made.sensor())};

        const AdvertSummary summary = SummarizeAdvert(made.dissection(), facts, decoded.AdvData());
        std::string beacon;
        if (summary.kind == "iBeacon") {
            unsigned major = 0;
            unsigned minor = 0;
            std::sscanf(summary.identity.c_str(), "%*s major %u minor %u", &major, &minor);
            beacon = Beacon(major, minor);
        }
        headline[address] = {beacon, summary.name, "-"};

        const AdvertiserReport copy = PublishedCopy(report, decoded, table_);
        const QJsonObject message =
            QJsonDocument::fromJson(QByteArray::fromStdString(AdvertiserPayload(copy, copy.fields)))
                .object();
        std::map<std::string, double> values;
        for (const char* key : {"tempc", "hum"}) {
            if (message.contains(key))
                values[key] = message[key].toDouble();
        }
        mqtt[address] = {message.contains("major")
                             ? Beacon(message["major"].toInteger(), message["minor"].toInteger())
                             : "",
                         message["name"].toString().toStdString(), ValuesText(values)};
    }
    TapCounts Counts() const override { return {"readers", 0, 0}; }

private:
    const SightingTable& table_;
};

std::array<uint8_t, 6> AddressOf(const std::string& text) {
    std::array<uint8_t, 6> address{};
    for (size_t k = 0; k < 6; ++k)
        address[k] = uint8_t(std::stoi(text.substr(k * 3, 2), nullptr, 16));
    return address;
}

std::vector<uint8_t> Bytes(std::string hex) {
    std::vector<uint8_t> bytes;
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    for (size_t k = 0; k + 1 < hex.size(); k += 2)
        bytes.push_back(uint8_t(std::stoi(hex.substr(k, 2), nullptr, 16)));
    return bytes;
}

constexpr char kUuid[] = "00112233445566778899aabbccddeeff";

struct TrickyAdvert {
    const char* what;
    const char* address;
    std::string advert;  // hex
    Answer expected;
};

// The published BTHome v2 encrypted example (bthome.io/encryption): 25.06 °C and 50.55 %
// from 54:48:E6:8F:80:A5; the keys below hold its key.
const std::string kEncrypted = "020106 1216d2fc 41a47266c95f730011223378237214";

const TrickyAdvert kAdverts[] = {
    {"an iBeacon as Apple's second message",
     "10:00:00:00:00:01",
     "1dff4c00 100103 0215" + std::string(kUuid) + "00010002c5",
     {"", "", ""}},
    // Its major, minor and power would be the next structure's bytes.
    {"a cut iBeacon frame",
     "10:00:00:00:00:02",
     "020106 15ff4c000215" + std::string(kUuid) + " 0509 54616731",
     {"", "Tag1", ""}},
    {"an iBeacon with a byte after it",
     "10:00:00:00:00:03",
     "1bff4c000215" + std::string(kUuid) + "00030004c5 01",
     {Beacon(3, 4), "", ""}},
    {"two manufacturer structures",
     "10:00:00:00:00:04",
     "05ff5900 0102 1aff4c000215" + std::string(kUuid) + "00050006c5",
     {Beacon(5, 6), "", ""}},
    {"a shortened, then a complete name",
     "10:00:00:00:00:05",
     "0408 536872 0509 46756c6c",
     {"", "Full", ""}},
    // The table has always kept the last name sent: every reader goes by it.
    {"a complete, then a shortened name",
     "10:00:00:00:00:06",
     "0509 46756c6c 0408 536872",
     {"", "Shr", ""}},
    {"an encrypted sensor with its key",
     "54:48:E6:8F:80:A5",
     kEncrypted,
     {"", "", "hum=50.55 tempc=25.06"}},
    {"an encrypted sensor without its key", "54:48:E6:8F:80:A6", kEncrypted, {"", "", ""}},
};

std::string Field(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

// The remark as the table keeps it: "[IBEACON] UUID:... MAJOR:1 MINOR:2 TX POWER:-59 ".
std::string BeaconOfRemark(const std::string& remark) {
    unsigned major = 0;
    unsigned minor = 0;
    if (std::sscanf(remark.c_str(), "[IBEACON] UUID:%*s MAJOR:%u MINOR:%u", &major, &minor) != 2)
        return remark.empty() ? "" : "unreadable remark " + remark;
    return Beacon(major, minor);
}

TEST(OneAnalysis, EveryReaderGivesTheSameAnswer) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("one-analysis-" + std::to_string(NowUs()));
    std::filesystem::create_directories(folder);
    const std::string historyPath = (folder / "history.sqlite").string();
    std::FILE* json = std::tmpfile();
    ASSERT_NE(json, nullptr);

    QuietFrontend frontend;
    SystemClock clock;
    SightingTable table;
    std::map<std::string, Answer> remark;
    std::map<std::string, Answer> analysis;
    std::map<std::string, Answer> headline;
    std::map<std::string, Answer> mqtt;
    {
        Pipeline pipeline(frontend, clock, table);
        PipelineOptions options;
        options.jsonLines = json;
        options.jsonOnTheFeedThread = true;
        options.history = HistoryOptions{};
        options.history->path = historyPath;
        SensorKeys keys;
        ASSERT_EQ(keys.Parse("54:48:E6:8F:80:A5 231d39c1d7cc1ab1aee224cd096db932\n"), "");
        options.sensorKeys = std::make_shared<SensorKeyring>(keys, SensorKeyring::WrongKeyNotice());
        std::string captureError;
        const PipelineTaps taps = AddTaps(pipeline, options, captureError);
        auto& readers = pipeline.Add<ReadersTap>(pipeline.session().table());
        const SourceInfo& source = pipeline.InputSource();
        int64_t arrivalUs = NowUs();
        for (const TrickyAdvert& advert : kAdverts) {
            const std::vector<uint8_t> report =
                BuildScanReport(AddressOf(advert.address), -60, Bytes(advert.advert));
            pipeline.feed().Push({&source, arrivalUs += 1000, 0, report.data(), report.size()});
        }
        ASSERT_TRUE(taps.jsonLines->Finish());
        for (size_t k = 0; k < table.size(); ++k) {
            const SightingRecord& record = table[k];
            remark[record.mac] = {BeaconOfRemark(Field(record.remark, sizeof record.remark)),
                                  Field(record.name, sizeof record.name), "-"};
        }
        analysis = readers.analysis;
        headline = readers.headline;
        mqtt = readers.mqtt;
    }  // the history commits what it holds

    std::map<std::string, Answer> jsonLines;
    std::rewind(json);
    char line[4096];
    while (std::fgets(line, sizeof line, json)) {
        const QJsonObject object = QJsonDocument::fromJson(QByteArray(line)).object();
        const QJsonObject sensor = object["sensor"].toObject();
        const QJsonObject values = sensor["values"].toObject();
        std::map<std::string, double> numbers;
        for (auto it = values.begin(); it != values.end(); ++it)
            numbers[it.key().toStdString()] = it.value().toDouble();
        const bool ibeacon = sensor["model"].toString() == QStringLiteral("iBeacon");
        jsonLines[object["address"].toString().toStdString()] = {
            ibeacon ? Beacon(values["major"].toInteger(), values["minor"].toInteger()) : "", "-",
            ValuesText(numbers)};
    }
    std::fclose(json);

    Database db = OpenHistoryForReading(historyPath);
    std::map<std::string, Answer> history;
    for (const SightingRecord& record : ReadPeriodRecords(db, {}, std::nullopt)) {
        std::map<std::string, double> values;
        for (const ValueMinuteRow& row : ReadValueMinuteRows(db, record.mac, {}))
            values[row.key] = row.latest;
        history[record.mac] = {BeaconOfRemark(Field(record.remark, sizeof record.remark)),
                               Field(record.name, sizeof record.name), ValuesText(values)};
    }

    for (const TrickyAdvert& advert : kAdverts) {
        SCOPED_TRACE(advert.what);
        const std::string address = advert.address;
        EXPECT_EQ(remark[address], advert.expected) << "the table's name and remark";
        EXPECT_EQ(jsonLines[address], advert.expected) << "the JSON line";
        EXPECT_EQ(mqtt[address], advert.expected) << "the published message";
        EXPECT_EQ(history[address], advert.expected) << "the history";
        EXPECT_EQ(analysis[address], advert.expected) << "the Sensors tab";
        EXPECT_EQ(headline[address], advert.expected) << "the detail window's headline";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quorrel
