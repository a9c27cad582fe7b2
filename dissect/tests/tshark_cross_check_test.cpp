// SPDX-License-Identifier: GPL-3.0-or-later
// A second opinion from tshark: every AD structure tshark finds in a capture must be one
// the dissector finds at the same offset with the same type and length, and each field
// tshark decodes (UUIDs, company, service data, names, TX power, appearance, flags, ...)
// must be a field of ours over the same bytes with the same value.
//
// The captures are those made by other tools that the repository carries
// (tests-data/captures), the others of the shared folder when QUORREL_SHARED_DIR or
// ../shared beside the source tree holds them, and one written here from advertising data
// of every AD type, as HCI LE Advertising Report events.
//
// tshark 4.0 decodes neither Eddystone nor iBeacon correctly, so those frames are checked
// against their formats' documents in frame_decoders_test.cpp instead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dissect/ad_dissector.h"
#include "dissect/tests/tree_text.h"
#include "dissect/value_text.h"

namespace quorrel::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool HaveTshark() {
    return std::system("tshark --version >/dev/null 2>&1") == 0;
}

std::string RunCommand(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe)
        return out;
    char buffer[65536];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, count);
    return out;
}

// tshark's packets with advertising data, as JSON with each field's raw bytes and their
// place in the packet; repeated fields become arrays.
json TsharkAdverts(const fs::path& capture) {
    const std::string out = RunCommand("tshark -r '" + capture.string() +
                                       "' -Y btcommon.eir_ad.advertising_data -T json -x "
                                       "--no-duplicate-keys 2>/dev/null");
    return json::parse(out, nullptr, /*allow_exceptions=*/false);
}

// A field may occur once (a value) or several times (an array of values).
std::vector<json> Occurrences(const json& value) {
    if (!value.is_array())
        return {value};
    if (!value.empty() && (value[0].is_array() || value[0].is_object()))
        return {value.begin(), value.end()};
    if (value.size() >= 2 && value[1].is_number())
        return {value};                   // one raw field: bytes, position, length, mask, type
    return {value.begin(), value.end()};  // repeated plain values
}

struct Mapping {
    const char* tsharkField;  // under btcommon.eir_ad.entry
    const char* ourName;
    enum Compare { kNumber, kText, kPlace, kUriTail } compare;
};

// tshark's field, ours, and what of them must agree beyond their place.
const Mapping kMappings[] = {
    {"btcommon.eir_ad.entry.company_id", "Company", Mapping::kNumber},
    {"btcommon.eir_ad.entry.uuid_16", "UUID", Mapping::kNumber},
    {"btcommon.eir_ad.entry.uuid_32", "UUID", Mapping::kNumber},
    {"btcommon.eir_ad.entry.custom_uuid_32", "UUID", Mapping::kNumber},
    {"btcommon.eir_ad.entry.uuid_128", "UUID", Mapping::kPlace},
    {"btcommon.eir_ad.entry.custom_uuid_128", "UUID", Mapping::kPlace},
    {"btcommon.eir_ad.entry.service_data", "Data", Mapping::kPlace},
    {"btcommon.eir_ad.entry.device_name", "Name", Mapping::kText},
    {"btcommon.eir_ad.entry.power_level", "TX power", Mapping::kNumber},
    {"btcommon.eir_ad.entry.appearance", "Appearance", Mapping::kNumber},
    {"btcommon.eir_ad.entry.connection_interval_min", "Minimum interval", Mapping::kNumber},
    {"btcommon.eir_ad.entry.connection_interval_max", "Maximum interval", Mapping::kNumber},
    {"btcommon.eir_ad.entry.advertising_interval", "Interval", Mapping::kNumber},
    {"btcommon.eir_ad.entry.le_role", "Role", Mapping::kNumber},
    {"btcommon.eir_ad.entry.bd_addr", "Address", Mapping::kPlace},
    // tshark shows the scheme's code point as a raw character; we show the scheme.
    {"btcommon.eir_ad.entry.uri", "URI", Mapping::kUriTail},
    {"btcommon.eir_ad.entry.flags.le_limited_discoverable_mode", "LE Limited Discoverable Mode",
     Mapping::kNumber},
    {"btcommon.eir_ad.entry.flags.le_general_discoverable_mode", "LE General Discoverable Mode",
     Mapping::kNumber},
    {"btcommon.eir_ad.entry.flags.bredr_not_supported", "BR/EDR Not Supported", Mapping::kNumber},
    {"btcommon.eir_ad.entry.flags.le_bredr_support_controller",
     "Simultaneous LE and BR/EDR (Controller)", Mapping::kNumber},
    {"btcommon.eir_ad.entry.flags.le_bredr_support_host", "Simultaneous LE and BR/EDR (Host)",
     Mapping::kNumber},
};

// Tallies of what the comparison covered, so a test can tell it compared something.
struct Coverage {
    int blocks = 0;
    int structures = 0;
    int fields = 0;
};

const Field* FindField(const Dissection& d, const AdStructure& s, const char* name, size_t offset,
                       size_t length) {
    for (uint32_t k = s.firstField; k < s.firstField + s.fieldCount; ++k) {
        const Field& field = d.fields[k];
        if (field.name == std::string(name) && field.offset == offset &&
            (field.length == length || field.kind == ValueKind::kBool))
            return &field;
    }
    return nullptr;
}

// Compares one tshark entry (an AD structure) with ours.
// `raw` is the entry's own bytes and place, which tshark lists beside the entries.
void CompareEntry(const json& entry, const json& raw, const std::vector<uint8_t>& block,
                  size_t base, const Dissection& d, Coverage& coverage, const std::string& where) {
    const size_t offset = raw[1].get<size_t>() - base;
    const AdStructure* s = nullptr;
    for (const AdStructure& candidate : d.structures) {
        if (candidate.offset == offset)
            s = &candidate;
    }
    ASSERT_NE(s, nullptr) << where << ": no structure at offset " << offset;
    ++coverage.structures;
    if (entry.contains("btcommon.eir_ad.entry.length"))
        EXPECT_EQ(std::to_string(s->lengthByte), entry["btcommon.eir_ad.entry.length"]) << where;
    if (entry.contains("btcommon.eir_ad.entry.type")) {
        EXPECT_EQ(std::stoi(entry["btcommon.eir_ad.entry.type"].get<std::string>(), nullptr, 16),
                  s->type)
            << where;
    }
    for (const Mapping& mapping : kMappings) {
        const std::string rawKey = std::string(mapping.tsharkField) + "_raw";
        if (!entry.contains(rawKey))
            continue;
        // tshark 4.0 reads the LE Bluetooth Device Address type byte before the address;
        // the Bluetooth SIG's supplement to the core (and BlueZ) put the address first.
        if (s->type == 0x1B && std::string(mapping.ourName) == "Address")
            continue;
        const std::vector<json> raws = Occurrences(entry[rawKey]);
        const std::vector<json> values = Occurrences(entry[mapping.tsharkField]);
        ASSERT_EQ(raws.size(), values.size()) << where;
        for (size_t k = 0; k < raws.size(); ++k) {
            const size_t fieldOffset = raws[k][1].get<size_t>() - base;
            const size_t fieldLength = raws[k][2].get<size_t>();
            const std::string context =
                where + " " + mapping.tsharkField + " at " + std::to_string(fieldOffset);
            // Service data that we decode as a frame has fields of the frame's own.
            if (mapping.compare == Mapping::kPlace && std::string(mapping.ourName) == "Data" &&
                !FindField(d, *s, "Data", fieldOffset, fieldLength))
                continue;
            const Field* ours = FindField(d, *s, mapping.ourName, fieldOffset, fieldLength);
            ASSERT_NE(ours, nullptr) << context << "\n" << TreeText(block, d);
            ++coverage.fields;
            const std::string theirs = values[k].get<std::string>();
            if (mapping.compare == Mapping::kNumber)
                EXPECT_EQ(std::stoll(theirs, nullptr, 0), ours->number) << context;
            if (mapping.compare == Mapping::kText)
                EXPECT_EQ(theirs, ValueText(*ours, block.data())) << context;
            if (mapping.compare == Mapping::kUriTail) {
                const std::string text = ValueText(*ours, block.data());
                const std::string tail = theirs.substr(1);
                EXPECT_EQ(text.substr(text.size() - std::min(text.size(), tail.size())), tail)
                    << context;
            }
        }
    }
}

// Finds every object holding advertising data in tshark's packet tree and compares it.
void CompareAdverts(const json& node, Coverage& coverage, const std::string& where) {
    if (node.is_array()) {
        for (const json& item : node)
            CompareAdverts(item, coverage, where);
        return;
    }
    if (!node.is_object())
        return;
    if (node.contains("btcommon.eir_ad.advertising_data_raw") &&
        node.contains("btcommon.eir_ad.advertising_data")) {
        for (const json& raw : Occurrences(node["btcommon.eir_ad.advertising_data_raw"])) {
            const std::vector<uint8_t> block = Hex(raw[0].get<std::string>());
            const size_t base = raw[1].get<size_t>();
            Dissection d;
            DissectAdvData(block.data(), block.size(), d);
            ++coverage.blocks;
            for (const json& data : Occurrences(node["btcommon.eir_ad.advertising_data"])) {
                if (!data.contains("btcommon.eir_ad.entry"))
                    continue;
                const std::vector<json> entries = Occurrences(data["btcommon.eir_ad.entry"]);
                const std::vector<json> entryRaws = Occurrences(data["btcommon.eir_ad.entry_raw"]);
                ASSERT_EQ(entries.size(), entryRaws.size()) << where;
                for (size_t k = 0; k < entries.size(); ++k) {
                    // Entries of another report of the same event lie outside this block.
                    const size_t at = entryRaws[k][1].get<size_t>();
                    if (at < base || at >= base + block.size())
                        continue;
                    CompareEntry(entries[k], entryRaws[k], block, base, d, coverage,
                                 where + " block " + raw[0].get<std::string>());
                }
            }
        }
        return;
    }
    for (const auto& item : node.items())
        CompareAdverts(item.value(), coverage, where);
}

fs::path SharedCaptures() {
    if (const char* dir = std::getenv("QUORREL_SHARED_DIR"))
        return fs::path(dir) / "captures";
    return fs::path(QUORREL_SOURCE_DIR).parent_path() / "shared" / "captures";
}

// The captures of the repository, then those of the shared folder it does not carry. Only
// the captures themselves: their READMEs and licences are no captures.
std::vector<fs::path> OtherToolsCaptures() {
    const fs::path carried = fs::path(QUORREL_SOURCE_DIR) / "tests-data" / "captures";
    std::vector<fs::path> files;
    for (const fs::path& dir : {carried, SharedCaptures()}) {
        if (!fs::is_directory(dir))
            continue;
        for (const auto& file : fs::directory_iterator(dir)) {
            const fs::path& path = file.path();
            const std::string name = path.filename().string();
            if (path.extension() == ".md" || name.rfind("LICENSE", 0) == 0 ||
                (dir != carried && fs::exists(carried / name)))
                continue;
            files.push_back(path);
        }
    }
    return files;
}

TEST(TsharkCrossCheck, SharedCaptures) {
    if (!HaveTshark())
        GTEST_SKIP() << "tshark is not installed";
    Coverage coverage;
    for (const fs::path& file : OtherToolsCaptures()) {
        const json packets = TsharkAdverts(file);
        ASSERT_FALSE(packets.is_discarded()) << file;
        CompareAdverts(packets, coverage, file.filename().string());
    }
    EXPECT_GT(coverage.blocks, 500);
    EXPECT_GT(coverage.fields, 1000);
}

// Advertising data of every AD type tshark decodes, and the benchmark's kinds of advert.
const char* const kWrittenBlocks[] = {
    "020106030311181309416c657274204e6f74696669636174696f6e",
    "0302affe0905785634120100fe00",
    "11079ecadc240ee5a9e093f3a3b50100406e",
    "03141118",
    "0808c3a9c3a9e282ac",
    "020a060319000209095358373000000000",
    "020af40319c103",
    "05120600800005120600ffff",
    "0720785634120102",
    "0509484f4d451521c0755f04a8b4b5880642fb956a4147fd17030005",
    "0d17112233445566a1a2a3a4a5a6",
    "031a4006081b11223344556601021c02",
    "0f24172f2f6578616d706c652e636f6d",
    "02010207ffc40031702005",
    "0201061716d2fc440c502841540843660362c091210063809d0500",
    "1eff06000109200284eef462d7aa9628a501d3a18c43d7f952cf3742d96d55",
    "0201061aff4c000215e2c56db5dffb48d2b060d0f5a71096e000010002c5",
    "02010605030f180a180b0953656e736f722d3432",
    "0201060303aafe1116aafe20000bb817800000002a000001f4",
};

// A pcap of HCI LE Advertising Report events (link type 187, H4), one per block.
void WriteHciCapture(const fs::path& path, const std::vector<std::vector<uint8_t>>& blocks) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    u32(0xA1B2C3D4);
    u16(2);
    u16(4);
    u32(0);
    u32(0);
    u32(65535);
    u32(187);
    uint32_t second = 1781666940;
    for (const std::vector<uint8_t>& block : blocks) {
        std::vector<uint8_t> packet = {
            0x04, 0x3E, uint8_t(12 + block.size()), 0x02, 0x01, 0x03, 0x01, 0x10, 0xAB, 0x4D, 0xFE,
            0xCD, 0x6B, uint8_t(block.size())};
        packet.insert(packet.end(), block.begin(), block.end());
        packet.push_back(uint8_t(-60));
        u32(second++);
        u32(0);
        u32(uint32_t(packet.size()));
        u32(uint32_t(packet.size()));
        out.write(reinterpret_cast<const char*>(packet.data()), std::streamsize(packet.size()));
    }
}

TEST(TsharkCrossCheck, CaptureOfTestReports) {
    if (!HaveTshark())
        GTEST_SKIP() << "tshark is not installed";
    std::vector<std::vector<uint8_t>> blocks;
    for (const char* hex : kWrittenBlocks)
        blocks.push_back(Hex(hex));
    const fs::path path =
        fs::temp_directory_path() / ("quorrel-dissect-" + std::to_string(getpid()) + ".pcap");
    WriteHciCapture(path, blocks);
    const json packets = TsharkAdverts(path);
    fs::remove(path);
    ASSERT_FALSE(packets.is_discarded());
    ASSERT_EQ(packets.size(), blocks.size());
    Coverage coverage;
    CompareAdverts(packets, coverage, "written capture");
    EXPECT_EQ(coverage.blocks, int(blocks.size()));
    EXPECT_GT(coverage.fields, 60);
}

}  // namespace
}  // namespace quorrel::test
