// SPDX-License-Identifier: GPL-3.0-or-later
// Texts a person reads that the window and quorrel-cli share (the publishing link's notes,
// the fleet's and the rooms' lines). The command line prints them in English, as it always
// has; the window, once it has chosen its language, shows the Chinese source, or the English
// of app/translations/quorrel_en.ts. lupdate finds them as translate() calls (see the
// -tr-function-alias option of the translation targets), with the English as their
// disambiguation, so the translator sees what the command line says.
#pragma once

#include <QString>
#include <initializer_list>
#include <string>

namespace quorrel {

// `chinese` translated in `context` when the window has chosen its language, else `english`.
// Both take the same %1, %2... arguments.
QString InterfaceText(const char* context, const char* chinese, const char* english);

// `pattern` with its %1, %2... replaced by `arguments` in one pass (an argument holding "%1"
// stays as it is). The arguments' bytes are kept as they are, valid UTF-8 or not.
std::string Substitute(const std::string& pattern, std::initializer_list<std::string> arguments);

// `text` with its %1, %2... replaced by `args`, in UTF-8 for the lower folders' texts.
template <typename... Args>
std::string Words(const QString& text, const Args&... args) {
    return Substitute(text.toStdString(), {std::string(args)...});
}

// The system's text for the error number `error` (strerror's), in the window's language for
// the errors a person meets most: a missing file or folder, a refused connection...
std::string SystemErrorText(int error);

// The window calls this once, before any thread that logs is started.
void TranslateInterfaceTexts(bool on);

}  // namespace quorrel
