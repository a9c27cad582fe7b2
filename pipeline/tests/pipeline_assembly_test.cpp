// SPDX-License-Identifier: GPL-3.0-or-later
// The assembly both programs build their pipelines with: the taps the options ask for, in
// one order, each handed back as its own type.
#include "pipeline/pipeline_assembly.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "capture/capture_tap.h"
#include "decode/scan_report_builder.h"
#include "feed/json_lines_tap.h"
#include "sightings/testing/quiet_frontend.h"
#include "store/history_tap.h"

namespace quorrel {
namespace {

struct AssemblyRig {
    QTemporaryDir folder;
    QuietFrontend frontend;
    SystemClock clock;
    SightingTable table;
    Pipeline pipeline{frontend, clock, table};
    std::FILE* json = std::tmpfile();

    ~AssemblyRig() { std::fclose(json); }
    std::string Path(const char* name) const { return folder.filePath(name).toStdString(); }
    std::vector<std::string> TapNames() const {
        std::vector<std::string> names;
        for (const TapCounts& counts : const_cast<Pipeline&>(pipeline).feed().Counts())
            names.push_back(counts.name);
        return names;
    }
};

PipelineOptions EveryTap(const AssemblyRig& rig, const std::string& capturePath) {
    PipelineOptions options;
    options.jsonLines = rig.json;
    options.history = HistoryOptions{};
    options.history->path = rig.Path("history.sqlite");
    options.capturePath = capturePath;
    return options;
}

TEST(PipelineAssembly, AddsTheChosenTapsInOneOrderAndHandsThemBackTyped) {
    AssemblyRig rig;
    ASSERT_TRUE(rig.folder.isValid());
    const std::string capturePath = rig.Path("session.pcapng");
    std::string captureError;
    PipelineTaps taps = AddTaps(rig.pipeline, EveryTap(rig, capturePath), captureError);
    EXPECT_EQ(captureError, "");
    ASSERT_TRUE(taps.jsonLines && taps.history && taps.capture);
    EXPECT_EQ(taps.publishing, nullptr);
    EXPECT_EQ(rig.TapNames(),
              (std::vector<std::string>{"json", "history", "capture " + capturePath}));

    // The typed taps are the ones the feed feeds.
    const std::vector<uint8_t> bytes = BuildScanReport({1, 2, 3, 4, 5, 6}, -50, {});
    rig.pipeline.feed().Push(
        {&rig.pipeline.InputSource(), rig.pipeline.ArrivalNowUs(), 0, bytes.data(), bytes.size()});
    taps.capture->Flush();
    EXPECT_EQ(taps.capture->Counts().seen, 1u);
    EXPECT_TRUE(taps.jsonLines->Finish());
    EXPECT_GT(std::ftell(rig.json), 0L);
}

TEST(PipelineAssembly, ACaptureThatCannotBeCreatedLeavesTheOtherTaps) {
    AssemblyRig rig;
    ASSERT_TRUE(rig.folder.isValid());
    const std::string capturePath = rig.Path("missing/session.pcapng");
    std::string captureError;
    PipelineTaps taps = AddTaps(rig.pipeline, EveryTap(rig, capturePath), captureError);
    EXPECT_EQ(taps.capture, nullptr);
    EXPECT_EQ(captureError.rfind(capturePath + ": ", 0), 0u) << captureError;
    EXPECT_EQ(rig.TapNames(), (std::vector<std::string>{"json", "history"}));
}

TEST(PipelineAssembly, NoOptionsNoTaps) {
    AssemblyRig rig;
    std::string captureError;
    PipelineTaps taps = AddTaps(rig.pipeline, PipelineOptions{}, captureError);
    EXPECT_FALSE(taps.jsonLines || taps.history || taps.publishing || taps.capture);
    EXPECT_TRUE(rig.TapNames().empty());
}

}  // namespace
}  // namespace quorrel
