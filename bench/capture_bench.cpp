// SPDX-License-Identifier: GPL-3.0-or-later
// Capture figures: the size of a session's capture per report, how fast reports are
// written and read back, how fast `quorrel-cli decode --stats` imports a capture of
// 1,000,000 link-layer adverts compared with tshark reading the same file, and how fast
// `quorrel-cli decode --json` renders a real phone's capture compared with `tshark -T json`.
//
// A program's time is the processor time it used (user and system), which on an idle machine
// is its wall time, as both programs run on one thread; on a machine busy with other work
// the wall time measures the other work too. The wall times are printed beside.
//
// The session mix, from 4 scanners and 2,000 advertisers: iBeacons (30 bytes of data),
// named advertisers with 16-bit UUIDs (about 20), service data advertisers (about 15), and
// one reply in a hundred reports.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "capture/capture_reader.h"
#include "capture/pcapng_writer.h"
#include "decode/scan_report_builder.h"

namespace quorrel {
namespace {

constexpr size_t kSessionReports = 200000;
constexpr size_t kImportPackets = 1000000;
constexpr int kAdvertisers = 2000;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<uint8_t> AdvData(int id) {
    switch (id % 3) {
        case 0: {
            std::vector<uint8_t> adv = {0x02, 0x01, 0x06, 0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15};
            for (int i = 0; i < 16; ++i)
                adv.push_back(static_cast<uint8_t>(id * 7 + i));
            for (int b : {id >> 8, id & 0xFF, 0, id % 7, 0xC5})
                adv.push_back(static_cast<uint8_t>(b));
            return adv;
        }
        case 1: {
            std::vector<uint8_t> adv = {0x02, 0x01, 0x06, 0x03, 0x03, 0x0F, 0x18};
            std::string name = "Sensor-" + std::to_string(id);
            adv.push_back(static_cast<uint8_t>(name.size() + 1));
            adv.push_back(0x09);
            adv.insert(adv.end(), name.begin(), name.end());
            return adv;
        }
        default:
            return {0x02, 0x01, 0x06, 0x0B, 0x16, 0xD2, 0xFC, 0x40, 0x00, static_cast<uint8_t>(id),
                    0x01, 0x64, 0x02, 0xCA, 0x09};
    }
}

std::vector<uint8_t> Report(std::mt19937& random, int id) {
    std::array<uint8_t, 6> address = {
        0xC0, 0x10, 0x20, 0x30, static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)};
    return BuildScanReport(address, -40 - static_cast<int>(random() % 60), AdvData(id));
}

class CountingSink : public CaptureSink {
public:
    void OnSource(uint32_t, const CaptureSource&) override {}
    void OnReport(const CaptureReport& report) override {
        bytes += report.size;
        ++reports;
    }
    uint64_t reports = 0;
    uint64_t bytes = 0;
};

struct CommandTime {
    double seconds = 0;      // processor time, user and system
    double wallSeconds = 0;  // from start to exit
};

// Runs `command` through the shell and times it, the shell's own start-up included.
CommandTime TimeCommand(const std::string& command) {
    Clock::time_point start = Clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
    CommandTime time;
    time.wallSeconds = SecondsSince(start);
    time.seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return time;
}

void SessionFigures(const std::string& path) {
    std::mt19937 random(1);
    std::vector<std::vector<uint8_t>> reports;
    for (size_t i = 0; i < kSessionReports; ++i) {
        if (i % 100 == 99) {
            std::vector<uint8_t> reply(64, 0);
            reply[0] = 0xC1;
            reply[4] = static_cast<uint8_t>(i);
            reports.push_back(reply);
        } else {
            reports.push_back(Report(random, static_cast<int>(random() % kAdvertisers)));
        }
    }
    std::string error;
    Clock::time_point start = Clock::now();
    {
        auto writer = PcapngWriter::Create(path, "Quorrel bench", error);
        if (!writer) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        for (int s = 0; s < 4; ++s)
            writer->AddSource(
                {"Scanner " + std::to_string(s + 1), "/dev/hidraw" + std::to_string(s)});
        int64_t time = 1700000000000000;
        for (size_t i = 0; i < reports.size(); ++i)
            writer->WriteReport(static_cast<uint32_t>(i % 4), time + int64_t(i) * 250, 0,
                                reports[i].data(), reports[i].size());
    }
    double writeSeconds = SecondsSince(start);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fclose(file);

    CountingSink sink;
    start = Clock::now();
    CaptureReadResult result = ReadCaptureFile(path, sink);
    double readSeconds = SecondsSince(start);
    if (!result.ok || sink.reports != kSessionReports) {
        std::fprintf(stderr, "reading back failed: %s\n", result.error.c_str());
        std::exit(1);
    }
    std::printf("capture_bytes_per_report=%.1f\n", double(size) / kSessionReports);
    std::printf("capture_write_reports_per_s=%.0f\n", kSessionReports / writeSeconds);
    std::printf("capture_read_reports_per_s=%.0f\n", kSessionReports / readSeconds);
}

void ImportFigures(const std::string& path) {
    std::mt19937 random(2);
    std::string error;
    {
        auto writer = PcapngWriter::Create(path, "Quorrel bench", error);
        if (!writer) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        writer->AddSource({"Scanner 1", "/dev/hidraw0"});
        int64_t time = 1700000000000000;
        for (size_t i = 0; i < kImportPackets; ++i) {
            std::vector<uint8_t> report = Report(random, static_cast<int>(random() % kAdvertisers));
            writer->WriteReport(0, time + int64_t(i) * 1000, 0, report.data(), report.size());
        }
    }
    CommandTime ours =
        TimeCommand(std::string("'") + QUORREL_CLI + "' decode --stats '" + path + "' > /dev/null");
    CommandTime tshark = TimeCommand("tshark -r '" + path +
                                     "' -T fields -e btle.advertising_address -e "
                                     "btcommon.eir_ad.entry.device_name > /dev/null 2>&1");
    std::printf("import_packets=%zu\n", kImportPackets);
    std::printf("import_seconds=%.2f\n", ours.seconds);
    std::printf("import_tshark_seconds=%.2f\n", tshark.seconds);
    std::printf("import_wall_seconds=%.2f\n", ours.wallSeconds);
    std::printf("import_tshark_wall_seconds=%.2f\n", tshark.wallSeconds);
    std::printf("import_reports_per_s=%.0f\n", kImportPackets / ours.seconds);
    std::printf("import_vs_tshark=%.1f\n", tshark.seconds / ours.seconds);
}

// The real capture the JSON figure renders: a phone's HCI log of advertising reports among
// its other traffic, one of the captures other tools made that the repository carries.
std::string JsonCapturePath() {
    return std::string(QUORREL_TEST_CAPTURES_DIR) + "/android_ext_adv_reports.btsnoop";
}

// Both programs read every frame of the file and write their JSON of it; the figure is the
// time per frame of the file, tshark's over quorrel's.
void JsonFigures() {
    const std::string path = JsonCapturePath();
    CountingSink sink;
    CaptureReadResult read = ReadCaptureFile(path, sink);
    if (!read.ok || read.counts.packets == 0) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), read.error.c_str());
        std::exit(1);
    }
    const double frames = double(read.counts.packets);
    CommandTime ours =
        TimeCommand(std::string("'") + QUORREL_CLI + "' decode --json '" + path + "' > /dev/null");
    CommandTime tshark = TimeCommand("tshark -r '" + path + "' -T json > /dev/null 2>&1");
    std::printf("json_frames=%.0f\n", frames);
    std::printf("json_adverts=%llu\n", static_cast<unsigned long long>(sink.reports));
    std::printf("json_us_per_frame=%.2f\n", ours.seconds * 1e6 / frames);
    std::printf("json_tshark_us_per_frame=%.2f\n", tshark.seconds * 1e6 / frames);
    std::printf("json_wall_seconds=%.3f\n", ours.wallSeconds);
    std::printf("json_tshark_wall_seconds=%.3f\n", tshark.wallSeconds);
    std::printf("json_vs_tshark_json=%.1f\n", tshark.seconds / ours.seconds);
}

}  // namespace
}  // namespace quorrel

int main() {
    char folder[] = "/tmp/quorrel-capture-bench-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    std::string session = std::string(folder) + "/session.pcapng";
    std::string import = std::string(folder) + "/import.pcapng";
    quorrel::SessionFigures(session);
    quorrel::ImportFigures(import);
    quorrel::JsonFigures();
    std::remove(session.c_str());
    std::remove(import.c_str());
    ::rmdir(folder);
    return 0;
}
