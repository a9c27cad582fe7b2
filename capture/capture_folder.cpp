// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/capture_folder.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace quorrel {

namespace fs = std::filesystem;

namespace {

constexpr char kPrefix[] = "session-";
constexpr char kExtension[] = ".pcapng";

bool IsSessionCapture(const fs::path& path) {
    std::string name = path.filename().string();
    return name.rfind(kPrefix, 0) == 0 && path.extension() == kExtension;
}

}  // namespace

std::string DefaultCaptureFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home ? home : "/tmp") / ".local" / "share";
    }
    return (base / "quorrel" / "captures").string();
}

std::string NewSessionCapturePath(const std::string& folder, int64_t unixSeconds) {
    std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = (fs::path(folder) / (kPrefix + std::string(stamp))).string();
    std::string path = base + kExtension;
    std::error_code error;
    for (int n = 2; fs::exists(path, error); ++n)
        path = base + "-" + std::to_string(n) + kExtension;
    return path;
}

std::vector<std::string> PruneCaptureFolder(const std::string& folder, uint64_t limit,
                                            const std::string& keep) {
    struct Entry {
        fs::path path;
        uint64_t size;
    };
    std::vector<Entry> captures;
    uint64_t total = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code sizeError;
        uint64_t size = entry.file_size(sizeError);
        if (sizeError || !entry.is_regular_file(sizeError) || !IsSessionCapture(entry.path()))
            continue;
        captures.push_back({entry.path(), size});
        total += size;
    }
    std::sort(captures.begin(), captures.end(),
              [](const Entry& a, const Entry& b) { return a.path.filename() < b.path.filename(); });
    std::vector<std::string> deleted;
    std::error_code sameError;
    for (const Entry& entry : captures) {
        if (total <= limit)
            break;
        if (fs::equivalent(entry.path, keep, sameError))
            continue;
        std::error_code removeError;
        if (fs::remove(entry.path, removeError)) {
            total -= entry.size;
            deleted.push_back(entry.path.string());
        }
    }
    return deleted;
}

}  // namespace quorrel
