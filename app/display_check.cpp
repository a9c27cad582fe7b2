// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display_check.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace quorrel {

namespace {

// One message Qt sent while the application object was being made, with copies of its
// context so that it can be passed on later.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

QtMessageHandler g_previous = nullptr;
std::vector<HeldMessage>* g_held = nullptr;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Which display was tried, as the user set it.
std::string WhatWasTried() {
    const std::string x11 = Variable("DISPLAY");
    const std::string wayland = Variable("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty())
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string named = x11.empty() ? "WAYLAND_DISPLAY=" + wayland : "DISPLAY=" + x11;
    return "the one at " + named + " could not be opened";
}

void HoldOrExit(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt aborts after this handler returns; the earlier warnings about the plugin are
        // dropped, since the line below says what they meant.
        std::fprintf(stderr,
                     "quorrel: the window needs a display, and %s; without a display, "
                     "'quorrel-cli scan' watches the scanners from the command line\n",
                     WhatWasTried().c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    g_held->push_back({type, context.file ? context.file : "",
                       context.function ? context.function : "",
                       context.category ? context.category : "", context.line, text});
}

}  // namespace

DisplayCheck::DisplayCheck() {
    g_held = new std::vector<HeldMessage>;
    g_previous = qInstallMessageHandler(HoldOrExit);
}

DisplayCheck::~DisplayCheck() {
    Done();
}

void DisplayCheck::Done() {
    if (done_)
        return;
    done_ = true;
    qInstallMessageHandler(g_previous);
    std::vector<HeldMessage> held;
    held.swap(*g_held);
    delete g_held;
    g_held = nullptr;
    for (const HeldMessage& message : held) {
        QMessageLogContext context(message.file.empty() ? nullptr : message.file.c_str(),
                                   message.line,
                                   message.function.empty() ? nullptr : message.function.c_str(),
                                   message.category.empty() ? nullptr : message.category.c_str());
        if (g_previous)
            g_previous(message.type, context, message.text);
    }
}

}  // namespace quorrel
