// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/interface_text.h"

#include <QCoreApplication>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace quorrel {

namespace {

// Chooses the language of interface texts and fills in their arguments. One process-wide flag, off
// at the start, decides: while it is off, InterfaceText returns its English argument and
// SystemErrorText the C library's wording; once TranslateInterfaceTexts turns it on, both go
// through Qt's translations. The flag guards no other data, so relaxed atomic access is enough.
// Texts handed out before a switch keep their language.
std::atomic<bool> translated{false};

}  // namespace

QString InterfaceText(const char* context, const char* chinese, const char* english) {
    if (!translated.load(std::memory_order_relaxed))
        return QString::fromUtf8(english);
    // The Chinese text is the source and the English its disambiguation, so both must match the
    // translation file's entry; when none is found, Qt returns the Chinese.
    return QCoreApplication::translate(context, chinese, english);
}

// Replaces %1 to %9 in a single pass, so a percent sign inside an argument is not expanded again:
// "%2: %1" with "a" and "b" gives "b: a". Only one digit is read, so "%12" is the first argument
// followed by a 2.
std::string Substitute(const std::string& pattern, std::initializer_list<std::string> arguments) {
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A character below '0' wraps to a huge number and fails the range check, and a percent
        // sign at the very end gives 0; both are then copied as they stand.
        const size_t number = i + 1 < pattern.size() ? size_t(pattern[i + 1] - '0') : 0;
        if (pattern[i] == '%' && number >= 1 && number <= arguments.size()) {
            text += *(arguments.begin() + (number - 1));
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string SystemErrorText(int error) {
    if (!translated.load(std::memory_order_relaxed))
        return std::strerror(error);
    // The English is the C library's, so that the command line and the window agree.
    switch (error) {
        case ENOENT:
            return InterfaceText("SystemErrors", "没有那个文件或目录", "No such file or directory")
                .toStdString();
        case EACCES:
            return InterfaceText("SystemErrors", "权限不够", "Permission denied").toStdString();
        case ENOSPC:
            return InterfaceText("SystemErrors", "设备上没有空间", "No space left on device")
                .toStdString();
        case EROFS:
            return InterfaceText("SystemErrors", "只读文件系统", "Read-only file system")
                .toStdString();
        case EISDIR:
            return InterfaceText("SystemErrors", "是一个目录", "Is a directory").toStdString();
        case ENOTDIR:
            return InterfaceText("SystemErrors", "不是目录", "Not a directory").toStdString();
        case ECONNREFUSED:
            return InterfaceText("SystemErrors", "拒绝连接", "Connection refused").toStdString();
        case ECONNRESET:
            return InterfaceText("SystemErrors", "连接被对方重置", "Connection reset by peer")
                .toStdString();
        case ETIMEDOUT:
            return InterfaceText("SystemErrors", "连接超时", "Connection timed out").toStdString();
        case EHOSTUNREACH:
            return InterfaceText("SystemErrors", "没有到主机的路由", "No route to host")
                .toStdString();
        case ENETUNREACH:
            return InterfaceText("SystemErrors", "网络不可达", "Network is unreachable")
                .toStdString();
        default:
            // Codes not listed above keep the C library's text even when translation is on.
            return std::strerror(error);
    }
}

void TranslateInterfaceTexts(bool on) {
    translated.store(on, std::memory_order_relaxed);
}

}  // namespace quorrel
