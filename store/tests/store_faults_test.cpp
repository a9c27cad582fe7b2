// SPDX-License-Identifier: GPL-3.0-or-later
// What the store does with a database it cannot use, and what a killed program leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "decode/wall_clock.h"
#include "sightings/sighting_table.h"
#include "store/history_query.h"
#include "store/history_store.h"
#include "store/tests/temp_dir.h"

extern char** environ;

namespace quorrel {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Stores `count` reports of one advertiser in a new session on `path`.
void StoreReports(const std::string& path, int count) {
    HistoryOptions options;
    options.path = path;
    HistoryStore store(options);
    SightingTable table;
    for (int i = 0; i < count; ++i) {
        size_t index = table.RecordSighting("AA:BB:CC:DD:EE:FF", -50, NowUs() / 1000000);
        store.Submit(MakeStoredReport(table[index], NowUs(), 0, nullptr, 0));
    }
}

int64_t StoredCount(const std::string& path) {
    Database db = OpenHistoryForReading(path);
    Statement s = db.Prepare("SELECT coalesce(sum(count), 0) FROM advertisers");
    s.Step();
    return s.Int(0);
}

struct Outcome {
    std::vector<std::string> messages;
    uint64_t dropped = 0;
};

// Runs a store on `path` that is handed `count` reports, and collects what it says.
Outcome RunStore(const std::string& path, int count) {
    Outcome outcome;
    HistoryOptions options;
    options.path = path;
    options.onError = [&outcome](const std::string& message) {
        outcome.messages.push_back(message);
    };
    HistoryStore store(options);
    SightingTable table;
    for (int i = 0; i < count; ++i) {
        size_t index = table.RecordSighting("11:11:11:11:11:11", -60, NowUs() / 1000000);
        EXPECT_TRUE(store.Submit(MakeStoredReport(table[index], NowUs(), 0, nullptr, 0)));
    }
    store.Flush();
    outcome.dropped = store.dropped();
    return outcome;
}

TEST(StoreFaults, LockedDatabaseGivesOneMessageAndKeepsItsRows) {
    TempDir dir;
    std::string path = dir.File("h.sqlite");
    StoreReports(path, 5);
    {
        // Another program holds the write lock for as long as the store tries.
        Database other(path, Database::Mode::kReadWrite);
        other.Execute("BEGIN EXCLUSIVE; UPDATE advertisers SET count = count");
        Outcome outcome = RunStore(path, 3);
        ASSERT_EQ(outcome.messages.size(), 1u);
        EXPECT_NE(outcome.messages[0].find("is locked by another program"), std::string::npos)
            << outcome.messages[0];
        EXPECT_NE(outcome.messages[0].find(path), std::string::npos);
        EXPECT_EQ(outcome.dropped, 3u);
        other.Execute("ROLLBACK");
    }
    EXPECT_EQ(StoredCount(path), 5);
}

TEST(StoreFaults, UnusableFilesGiveOneMessageAndAreLeftAsTheyAre) {
    TempDir dir;
    std::string valid = dir.File("valid.sqlite");
    StoreReports(valid, 5);
    std::string damaged = ReadFile(valid);
    ASSERT_GT(damaged.size(), 8192u);
    // The first page (the file header and the list of tables) survives, the tables do not.
    std::fill(damaged.begin() + 4096, damaged.end(), '\x55');

    std::string newer = dir.File("newer.sqlite");
    StoreReports(newer, 1);
    {
        Database db(newer, Database::Mode::kReadWrite);
        db.Execute("INSERT INTO schema_version (version) VALUES (99)");
    }

    struct Case {
        const char* name;
        std::string path;
        std::string bytes;  // written to path first, unless empty
        const char* says;
    };
    const Case cases[] = {
        {"text file", dir.File("text.sqlite"), std::string(5000, 'x'), "is not a history database"},
        {"damaged tables", dir.File("damaged.sqlite"), damaged, "is damaged"},
        {"newer schema", newer, "", "newer version"},
        {"file where the folder should be", dir.File("plain/h.sqlite"), "", "cannot be opened"},
    };
    WriteFile(dir.File("plain"), "a file, not a folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty())
            WriteFile(c.path, c.bytes);
        std::string before = ReadFile(c.path);
        Outcome outcome = RunStore(c.path, 4);
        ASSERT_EQ(outcome.messages.size(), 1u);
        EXPECT_NE(outcome.messages[0].find(c.says), std::string::npos) << outcome.messages[0];
        EXPECT_EQ(outcome.dropped, 4u);
        EXPECT_EQ(ReadFile(c.path), before);
    }
}

// Starts the child that submits reports without end; its standard output (or error) is
// returned in `out`. A file size limit other than 0 stands for a full disk.
pid_t SpawnCrashChild(const std::string& database, int& out, int stream = STDOUT_FILENO,
                      long fileSizeLimit = 0) {
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], stream);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    if (stream != STDOUT_FILENO)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = QUORREL_STORE_CRASH_CHILD;
    std::string limit = std::to_string(fileSizeLimit);
    char* argv[] = {program.data(), const_cast<char*>(database.c_str()),
                    fileSizeLimit ? limit.data() : nullptr, nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    out = pipeEnds[0];
    return pid;
}

TEST(StoreFaults, AKilledProgramLeavesASoundFileWithAllButTheLastSecond) {
    using Clock = std::chrono::steady_clock;
    TempDir dir;
    std::string path = dir.File("h.sqlite");
    int out = -1;
    pid_t child = SpawnCrashChild(path, out);
    ASSERT_GT(child, 0);

    // (count submitted, when the line was read): the count was submitted before that time.
    std::vector<std::pair<long long, Clock::time_point>> progress;
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(2500);
    std::string pending;
    while (Clock::now() < end) {
        pollfd p{out, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        char buffer[4096];
        ssize_t got = read(out, buffer, sizeof buffer);
        ASSERT_GT(got, 0) << "the child ended by itself";
        Clock::time_point readAt = Clock::now();
        pending.append(buffer, got);
        for (size_t newline; (newline = pending.find('\n')) != std::string::npos;) {
            progress.emplace_back(std::stoll(pending.substr(0, newline)), readAt);
            pending.erase(0, newline + 1);
        }
    }
    Clock::time_point killedAt = Clock::now();
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    waitpid(child, &status, 0);
    close(out);
    ASSERT_TRUE(WIFSIGNALED(status));

    long long olderThanASecond = 0;
    for (const auto& [count, readAt] : progress) {
        if (readAt <= killedAt - std::chrono::seconds(1))
            olderThanASecond = count;
    }
    ASSERT_GT(olderThanASecond, 0);

    Database db(path, Database::Mode::kReadWrite);
    Statement check = db.Prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(check.Text(0), "ok");
    EXPECT_GE(StoredCount(path), olderThanASecond);
    EXPECT_LE(StoredCount(path), progress.back().first);
    // Every commit holds a whole batch: the minutes add up to the totals.
    Statement minutes = db.Prepare("SELECT sum(count) FROM rssi_minutes");
    minutes.Step();
    EXPECT_EQ(minutes.Int(0), StoredCount(path));
}

TEST(StoreFaults, AFullDiskGivesOneMessageAndKeepsWhatWasStored) {
    TempDir dir;
    std::string path = dir.File("h.sqlite");
    StoreReports(path, 5);
    int err = -1;
    long limit = static_cast<long>(std::filesystem::file_size(path)) + 64 * 1024;
    pid_t child = SpawnCrashChild(path, err, STDERR_FILENO, limit);
    ASSERT_GT(child, 0);

    std::string said;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (said.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{err, POLLIN, 0};
        char buffer[4096];
        ssize_t got = poll(&p, 1, 100) > 0 ? read(err, buffer, sizeof buffer) : 0;
        if (got > 0)
            said.append(buffer, got);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(err);
    EXPECT_NE(said.find("the disk is full"), std::string::npos) << said;
    EXPECT_EQ(said.find("dropped"), std::string::npos) << said;

    Database db(path, Database::Mode::kReadWrite);
    Statement check = db.Prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(check.Text(0), "ok");
    Statement first =
        db.Prepare("SELECT count FROM advertisers WHERE address = 'AA:BB:CC:DD:EE:FF'");
    ASSERT_TRUE(first.Step());
    EXPECT_EQ(first.Int(0), 5);
}

}  // namespace
}  // namespace quorrel
