// Text taken from a file, made fit for a message: a file's bytes are never
// sent to the terminal as they are, since an escape sequence in them would
// be obeyed by it and a NUL would cut the line. The one place where words of
// a file are turned into what a message quotes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// The most characters of a file's word a message quotes; the rest is left
// out, and "..." says so.
constexpr std::size_t kMostQuotedCharacters = 40;

namespace printable {
// The UTF-8 sequence at `text[at]` that is a character a terminal only
// shows, or 0: an ASCII character from the space to '~', or a well-formed
// sequence of two to four bytes (no overlong form, no surrogate) that is not
// a C1 control (U+0080 to U+009F, which some terminals obey as escapes) nor
// one that turns the direction of the text around it (U+202A to U+202E,
// U+2066 to U+2069).
inline std::size_t ShownBytes(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    if (first >= 0x20 && first < 0x7F) return 1;
    std::size_t length = 0;
    char32_t code = 0;
    if (first >= 0xC2 && first <= 0xDF)
        length = 2, code = first & 0x1F;
    else if (first >= 0xE0 && first <= 0xEF)
        length = 3, code = first & 0x0F;
    else if (first >= 0xF0 && first <= 0xF4)
        length = 4, code = first & 0x07;
    else
        return 0;
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (code <= 0x9F || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069)) return 0;
    return length;
}
}  // namespace printable

// `text` as a message quotes it: each byte that is not part of a character
// shown as it is written (controls, a lone or malformed UTF-8 byte) as a
// visible escape, "\0" for NUL, "\x1b" and the like for the others, "\\" for
// a backslash itself so that no escape is ambiguous; cut after
// `mostCharacters` characters of what it gives, with "..." in place of the
// rest.
inline std::string PrintableText(std::string_view text, std::size_t mostCharacters = kMostQuotedCharacters) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char first = static_cast<unsigned char>(text[at]);
        const std::size_t bytes = first == '\\' ? 0 : printable::ShownBytes(text, at);
        // A character shown as it is counts once, an escape by its length.
        std::string piece;
        std::size_t width = 1;
        if (bytes != 0) {
            piece = std::string(text.substr(at, bytes));
        } else {
            piece = first == '\\' ? "\\\\"
                    : first == 0  ? "\\0"
                                  : std::string{'\\', 'x', kHex[first >> 4], kHex[first & 0xF]};
            width = piece.size();
        }
        if (characters + width > mostCharacters) return shown + "...";
        shown += piece;
        characters += width;
        at += bytes != 0 ? bytes : 1;
    }
    return shown;
}

}  // namespace orvane
