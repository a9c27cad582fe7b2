// SPDX-License-Identifier: GPL-3.0-or-later
// The raw batches' layout: what goes in comes out, a batch never passes its bound, and what
// is not a whole batch of a known version is refused without half a result.
#include <gtest/gtest.h>

#include "publish/raw_report_batch.h"

namespace quorrel {
namespace {

RawReport Report(const std::string& source, int64_t arrivalUs, std::string bytes) {
    return {source, arrivalUs, 0, std::move(bytes)};
}

TEST(RawReportBatch, ReadsBackWhatWasWritten) {
    std::vector<RawReport> written = {
        Report("Device VID=0AB6 PID=0165 (/dev/hidraw3)", 1'700'000'000'123'456, "#A\0\xff z"),
        Report("hci0", -5, std::string(64, '\0')),
        Report("Device VID=0AB6 PID=0165 (/dev/hidraw3)", 1'700'000'000'123'457, ""),
    };
    written[1].reportId = 7;
    RawBatchWriter writer;
    for (const RawReport& report : written) {
        ASSERT_TRUE(writer.Fits(report));
        writer.Add(report);
    }
    std::vector<RawReport> read;
    std::string problem;
    ASSERT_TRUE(ReadRawBatch(writer.Take(), read, problem)) << problem;
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].source, written[i].source);
        EXPECT_EQ(read[i].arrivalUs, written[i].arrivalUs);
        EXPECT_EQ(read[i].reportId, written[i].reportId);
        EXPECT_EQ(read[i].bytes, written[i].bytes);
    }
    EXPECT_TRUE(writer.empty());
}

TEST(RawReportBatch, StaysWithinItsBoundAndStartsAfresh) {
    RawBatchWriter writer;
    size_t added = 0;
    for (int i = 0;
         writer.Fits(Report("scanner " + std::to_string(i % 3), i, std::string(64, 'x')));
         ++i, ++added)
        writer.Add(Report("scanner " + std::to_string(i % 3), i, std::string(64, 'x')));
    std::string payload = writer.Take();
    EXPECT_LE(payload.size(), kRawBatchLimit);
    EXPECT_GT(payload.size(), kRawBatchLimit - 100);
    std::vector<RawReport> read;
    std::string problem;
    ASSERT_TRUE(ReadRawBatch(payload, read, problem)) << problem;
    EXPECT_EQ(read.size(), added);

    // An oversized report alone is cut to fit rather than making a message a broker refuses.
    writer.Add(Report("big", 1, std::string(100'000, 'y')));
    EXPECT_LE(writer.Take().size(), kRawBatchLimit);
}

TEST(RawReportBatch, RefusesWhatIsNoWholeBatchOfThisVersion) {
    RawBatchWriter writer;
    writer.Add(Report("a", 1, "abc"));
    const std::string good = writer.Take();
    std::string otherVersion = good;
    otherVersion[3] = char(kRawBatchVersion + 1);
    std::string badSource = good;
    badSource[good.size() - 3 - 13] = 5;  // the report's source index
    // 65,535 sources promised, and the bytes for a few of them.
    std::string manySources = good;
    manySources[4] = manySources[5] = '\xFF';
    // Reports beyond the bound a gateway's writer keeps to, each whole.
    std::string oversized = good;
    while (oversized.size() <= kRawBatchLimit)
        oversized += good.substr(good.size() - 16);
    struct Case {
        const char* what;
        std::string payload;
        const char* problem;
    } cases[] = {
        {"empty", "", "not a batch"},
        {"JSON", "{\"id\":\"x\"}", "not a batch"},
        {"another version", otherVersion, "version"},
        {"cut short", good.substr(0, good.size() - 1), "ends inside a report"},
        {"cut in the names", good.substr(0, 7), "source names"},
        {"unknown source", badSource, "does not list"},
        {"more sources than bytes", manySources, "source names"},
        {"past the bound", oversized, "more than the 65536 a gateway writes"},
    };
    for (const Case& c : cases) {
        std::vector<RawReport> read = {Report("left", 0, "")};
        std::string problem;
        EXPECT_FALSE(ReadRawBatch(c.payload, read, problem)) << c.what;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        EXPECT_TRUE(read.empty()) << c.what;
    }
}

}  // namespace
}  // namespace quorrel
