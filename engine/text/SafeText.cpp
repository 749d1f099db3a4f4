/*
 * Walks byte strings one UTF-8 character at a time, either to check them or to rewrite them as a
 * single printable line. Utf8CharLength is the only decoder: a 0 from it makes IsValidUtf8 fail,
 * while OneLine escapes that one byte and resumes at the next. No state is kept between calls.
 */
#include "engine/text/SafeText.h"

#include <cstdio>

namespace eng {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

void AppendEscape(std::string& out, const char* format, unsigned value) {
    char buf[12];
    std::snprintf(buf, sizeof buf, format, value);
    out += buf;
}

}  // namespace

// `i` must be below s.size(), since the first byte is read before the bounds check.
size_t Utf8CharLength(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    size_t n = 0;
    char32_t cp = 0, least = 0;
    // C0 and C1 could only begin overlong forms, so they fall through to 0.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, cp = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, cp = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, cp = c & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if (!IsContinuation(b(k))) return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    // The lead byte alone lets E0 80 80 through; it decodes to 0, below the 0x800 that three bytes
    // need.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8CharLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string OneLine(std::string_view text, size_t maxBytes) {
    std::string out;
    out.reserve(text.size() < maxBytes ? text.size() : maxBytes);
    for (size_t i = 0; i < text.size();) {
        // The limit counts output bytes, escapes included, and is tested before each character, so
        // the last piece may pass it: with maxBytes 1, a newline followed by "a" gives \n and then
        // the dots.
        if (out.size() >= maxBytes) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = Utf8CharLength(text, i);
        if (n == 0) {
            AppendEscape(out, "\\x%02x", c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            AppendEscape(out, "\\x%02x", c);
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0080..U+009F: terminals read some of these as the start of a control sequence.
            AppendEscape(out, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
        } else {
            out.append(text, i, n);
        }
        i += n == 0 ? 1 : n;
    }
    return out;
}

std::string Quoted(std::string_view text, size_t maxBytes) { return "'" + OneLine(text, maxBytes) + "'"; }

}  // namespace eng
