#pragma once
// The characters the game can show: every code point inside the string literals of a C++
// source text. Comments and character literals are skipped; escapes are decoded (\xHH bytes
// and \u, \U code points), raw strings are read as written, and each literal's bytes are read
// as UTF-8 (bytes that do not form a character are dropped).
#include <set>
#include <string_view>

namespace fontbake {

// Adds the code points of every string literal in `source` to `out`.
void CollectLiteralCodepoints(std::string_view source, std::set<char32_t>& out);

}  // namespace fontbake
