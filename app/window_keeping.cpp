// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_keeping.h"

#include <QCoreApplication>
#include <QSettings>

#include "pipeline/pipeline_assembly.h"

namespace quorrel {

namespace {

// As --forget-after takes it: ten years at most, beyond which forgetting is keeping.
constexpr int64_t kLongestForgetSeconds = 10LL * 366 * 86400;

// The setting `key` as a whole number from `low` to `high`, or `fallback` with a line in
// `problems` when it is something else.
int64_t WholeSetting(const QSettings& settings, const char* key, int64_t low, int64_t high,
                     int64_t fallback, QStringList& problems) {
    const QString name = QLatin1String(key);
    const QVariant value = settings.value(name);
    if (!value.isValid())
        return fallback;
    bool ok = false;
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    if (ok && number >= low && number <= high)
        return number;
    problems << QCoreApplication::translate(
                    "WindowKeeping",
                    "设置 [keeping] %1 的值“%2”无效，应为 %3 到 %4 的整数；使用 %5")
                    .arg(name.section(QLatin1Char('/'), 1), value.toString())
                    .arg(low)
                    .arg(high)
                    .arg(fallback);
    return fallback;
}

}  // namespace

WindowKeeping ReadKeepingSettings(const QSettings& settings, QStringList& problems) {
    WindowKeeping keeping;
    keeping.forgetAfterSeconds =
        WholeSetting(settings, "keeping/forgetAfterSeconds", 0, kLongestForgetSeconds, 0, problems);
    keeping.recordRows = static_cast<size_t>(
        WholeSetting(settings, "keeping/recordRows", 1, static_cast<int64_t>(kMostRecordRows),
                     static_cast<int64_t>(kDefaultRecordRows), problems));
    return keeping;
}

void ApplyKeeping(const WindowKeeping& keeping, bool forgetAfterGiven, PipelineOptions& options) {
    if (!forgetAfterGiven)
        options.forgetAfterSeconds = keeping.forgetAfterSeconds;
    options.recordRows = keeping.recordRows;
}

}  // namespace quorrel
