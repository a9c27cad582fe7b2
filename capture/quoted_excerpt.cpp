// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/quoted_excerpt.h"

#include <locale.h>

#include <cwchar>
#include <cwctype>

namespace quorrel {

namespace {

// The C library's Unicode tables, whatever the user's locale: the excerpt must look the same
// in every locale, and a terminal that shows UTF-8 shows these characters.
locale_t Utf8Locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

// Switches the calling thread to a locale for as long as it lives.
class ThreadLocale {
public:
    explicit ThreadLocale(locale_t locale) : previous_(uselocale(locale)) {}
    ~ThreadLocale() { uselocale(previous_); }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

private:
    locale_t previous_;
};

// The bidirectional controls are printable to the C library, but they reorder the rest of
// the line on a terminal and would make the message unreadable.
bool IsBidiControl(wchar_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The length of the printable UTF-8 character at the start of `text`, or 0 when its first
// byte must be escaped. Call with the UTF-8 locale in force.
size_t PrintableCharacterLength(std::string_view text) {
    const unsigned char lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80)
        return lead >= 0x20 && lead < 0x7F && lead != '\\' && lead != '"' ? 1 : 0;
    if (Utf8Locale() == locale_t{})
        return 0;
    std::mbstate_t state{};
    wchar_t c = 0;
    const size_t length = std::mbrtowc(&c, text.data(), text.size(), &state);
    if (length == 0 || length > text.size())  // (size_t)-1 and -2: not well formed
        return 0;
    return std::iswprint(static_cast<wint_t>(c)) && !IsBidiControl(c) ? length : 0;
}

void AppendEscapedByte(std::string& out, unsigned char byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

}  // namespace

std::string QuotedExcerpt(std::string_view text) {
    std::string out = "\"";
    const ThreadLocale utf8(Utf8Locale() != locale_t{} ? Utf8Locale() : LC_GLOBAL_LOCALE);
    size_t at = 0;
    for (size_t characters = 0; at < text.size() && characters < kExcerptCharacters; ++characters) {
        const std::string_view rest = text.substr(at);
        const size_t length = PrintableCharacterLength(rest);
        if (length > 0) {
            out.append(rest.data(), length);
            at += length;
        } else if (rest.front() == '\\' || rest.front() == '"') {
            out += '\\';
            out += rest.front();
            ++at;
        } else {
            AppendEscapedByte(out, static_cast<unsigned char>(rest.front()));
            ++at;
        }
    }
    out += '"';
    if (at < text.size())
        out += "...";
    return out;
}

}  // namespace quorrel
