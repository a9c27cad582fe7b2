// SPDX-License-Identifier: GPL-3.0-or-later
// The names the dissector shows come from the committed copy of the assigned-numbers JSON.
// These check that lookups find what the JSON says, and that the copy is the one beside the
// source tree (../shared, or QUORREL_SHARED_DIR) when that is there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "dissect/assigned_numbers.h"

namespace quorrel {
namespace {

namespace fs = std::filesystem;

const fs::path kCopy = fs::path(QUORREL_SOURCE_DIR) / "dissect" / "data" / "bluetooth-numbers";

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(AssignedNumbers, EveryCompanyOfTheJsonIsFound) {
    const nlohmann::json companies = nlohmann::json::parse(ReadFile(kCopy / "company_ids.json"));
    ASSERT_GT(companies.size(), 3000u);
    for (const nlohmann::json& company : companies) {
        const char* name = CompanyName(company["code"].get<uint16_t>());
        ASSERT_NE(name, nullptr) << company["code"];
        EXPECT_EQ(name, company["name"].get<std::string>());
    }
}

TEST(AssignedNumbers, ServicesAndAppearances) {
    EXPECT_STREQ(ServiceName16(0x180F), "Battery Service");
    EXPECT_EQ(ServiceName16(0xFFFF), nullptr);
    const uint8_t uart[16] = {0x6E, 0x40, 0x00, 0x01, 0xB5, 0xA3, 0xF3, 0x93,
                              0xE0, 0xA9, 0xE5, 0x0E, 0x24, 0xDC, 0xCA, 0x9E};
    EXPECT_STREQ(ServiceName128(uart), "Nordic UART Service");
    EXPECT_STREQ(AppearanceCategoryName(15), "Human Interface Device");
    EXPECT_STREQ(AppearanceSubcategoryName((15 << 6) | 2), "Mouse");
    EXPECT_EQ(AppearanceSubcategoryName((15 << 6) | 63), nullptr);
}

TEST(AssignedNumbers, CommittedCopyMatchesTheSharedData) {
    const char* dir = std::getenv("QUORREL_SHARED_DIR");
    const fs::path shared =
        (dir ? fs::path(dir) : fs::path(QUORREL_SOURCE_DIR).parent_path() / "shared") / "data" /
        "bluetooth-numbers";
    if (!fs::is_directory(shared))
        GTEST_SKIP() << "no shared assigned numbers at " << shared;
    for (const char* name :
         {"company_ids.json", "service_uuids.json", "gap_appearance.json", "LICENSE"}) {
        EXPECT_EQ(ReadFile(kCopy / name), ReadFile(shared / name))
            << name << " differs: copy the shared file into " << kCopy;
    }
}

}  // namespace
}  // namespace quorrel
