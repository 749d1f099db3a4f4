/*
 * Scans the source once, with `i` as the only state; each branch skips or reads one whole token
 * and leaves `i` just past it. Comments, numbers and character literals have to be recognised even
 * though they add nothing, because a quote inside one would otherwise open a false string.
 * Ordinary literals are first unescaped to bytes by ReadQuoted and then decoded, so a character
 * spelled as several byte escapes comes out as one code point. Raw strings go to the decoder
 * directly.
 */
#include "tools/fontbake/SourceText.h"

#include <cctype>
#include <string>

namespace fontbake {

namespace {

// The cast matters: isalnum is undefined for negative values, which bytes of 0x80 and up can be
// where char is signed.
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The size of the code point picks one to four bytes: U+00E9 becomes 0xC0 | 3 and 0x80 | 0x29,
// that is C3 A9.
void AppendUtf8(std::string& s, char32_t cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads up to `maxDigits` hex digits at `i`.
char32_t ReadHex(std::string_view s, size_t& i, int maxDigits) {
    char32_t v = 0;
    // Stops early at the first character that is not a hex digit and leaves `i` on it; with no
    // digits at all the result is 0.
    for (int n = 0; n < maxDigits && i < s.size() && HexValue(s[i]) >= 0; ++n) v = v * 16 + static_cast<char32_t>(HexValue(s[i++]));
    return v;
}

void DecodeUtf8(std::string_view bytes, std::set<char32_t>& out) {
    for (size_t i = 0; i < bytes.size();) {
        auto c = static_cast<unsigned char>(bytes[i++]);
        if (c < 0x80) {
            out.insert(c);
            continue;
        }
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        // A continuation byte with no lead before it is dropped alone.
        if (extra < 0) continue;
        // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
        // three further bytes.
        char32_t cp = c & (0x3F >> extra);
        bool ok = true;
        for (int k = 0; k < extra; ++k) {
            // The byte that breaks a sequence is not consumed, so the outer loop reads it afresh:
            // E2 41 loses the E2 but still yields 'A'.
            if (i >= bytes.size() || (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
        }
        // Surrogates and values above U+10FFFF can get through here; Drawable in main.cpp filters
        // them out.
        if (ok) out.insert(cp);
    }
}

// The bytes of an ordinary literal whose opening quote is at `i`; leaves `i` past the closing one.
std::string ReadQuoted(std::string_view s, size_t& i, char quote) {
    std::string bytes;
    ++i;
    // A bare line end also stops the reading, so an unclosed quote cannot swallow the lines after
    // it.
    while (i < s.size() && s[i] != quote && s[i] != '\n') {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            bytes += s[i++];
            continue;
        }
        char e = s[i + 1];
        i += 2;
        switch (e) {
            case 'n': bytes += '\n'; break;
            case 't': bytes += '\t'; break;
            case 'r': bytes += '\r'; break;
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
                int v = e - '0';
                // At most three octal digits in all: \101 gives (1 * 8 + 0) * 8 + 1 = 65, 'A'.
                for (int n = 0; n < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++n) v = v * 8 + (s[i++] - '0');
                bytes += static_cast<char>(v);
                break;
            }
            case 'x': bytes += static_cast<char>(ReadHex(s, i, 2)); break;
            case 'u': AppendUtf8(bytes, ReadHex(s, i, 4)); break;
            case 'U': AppendUtf8(bytes, ReadHex(s, i, 8)); break;
            case '\n': break;  // a continued line
            default: bytes += e; break;  // \" \\ \' \? and the rest stand for themselves
        }
    }
    if (i < s.size()) ++i;
    return bytes;
}

}  // namespace

void CollectLiteralCodepoints(std::string_view s, std::set<char32_t>& out) {
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else if (std::isdigit(static_cast<unsigned char>(c)) && (i == 0 || !IsIdent(s[i - 1]))) {
            // A number, digit separators (1'000) and all.
            while (i < s.size() && (IsIdent(s[i]) || s[i] == '.' || s[i] == '\'')) ++i;
        } else if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"') {
            size_t open = s.find('(', i + 2);
            if (open == std::string_view::npos) break;
            // The closing mark repeats the delimiter: R"x(a)x" ends only at )x", so a plain )" may
            // stand inside.
            std::string close = ")" + std::string(s.substr(i + 2, open - i - 2)) + "\"";
            size_t end = s.find(close, open + 1);
            if (end == std::string_view::npos) end = s.size();
            DecodeUtf8(s.substr(open + 1, end - open - 1), out);
            i = end == s.size() ? end : end + close.size();
        } else if (c == '"') {
            DecodeUtf8(ReadQuoted(s, i, '"'), out);
        } else if (c == '\'') {
            // The bytes are thrown away; the call is made to move `i` past the literal, as '"'
            // would otherwise start a string.
            ReadQuoted(s, i, '\'');
        } else if (IsIdent(c)) {
            // A whole identifier, so that the R of a name like `BAR"` is not a raw string; a
            // literal's prefix (u8, L, uR) is part of it and the quote that follows is read next.
            size_t start = i;
            while (i < s.size() && IsIdent(s[i])) ++i;
            std::string_view word = s.substr(start, i - start);
            if (i < s.size() && s[i] == '"' && !word.empty() && word.back() == 'R' && word.size() <= 3) --i;
        } else {
            ++i;
        }
    }
}

}  // namespace fontbake
