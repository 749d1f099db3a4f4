#pragma once
// Text that came from outside (arguments, file names, words of a script, a decoder's message)
// made fit for a one-line message and for JSON: it may hold any bytes, so nothing here trusts
// it to be UTF-8, to be short or to be free of control characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// The length in bytes of the well-formed UTF-8 character at `i` (1 to 4), or 0 when the bytes
// there are not one (a stray continuation byte, an overlong form, a surrogate, a cut-off tail).
size_t Utf8CharLength(std::string_view text, size_t i);
bool IsValidUtf8(std::string_view text);

// `text` on one line: valid UTF-8 is kept; control characters (C0, DEL, C1) and bytes that are
// not UTF-8 are written as escapes ("\n", "\t", "\x1b", "\u009b"); text longer than `maxBytes`
// is cut at a character boundary and ends with "...".
std::string OneLine(std::string_view text, size_t maxBytes = 120);
// The same between single quotes: the way messages show a word they refuse.
std::string Quoted(std::string_view text, size_t maxBytes = 120);

}  // namespace eng
