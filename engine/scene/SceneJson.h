#pragma once
// The JSON of a scene or template file, read as text that anyone may have written: a size
// limit, a nesting limit enforced while parsing (so no deep value is ever built, copied or
// freed by recursion), a NUL byte refused, and every parse error with its line and column.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

// A scene file is a few dozen kilobytes; this leaves room for tile levels without letting a
// stray file (or /dev/zero) fill the memory.
inline constexpr size_t kMaxSceneFileBytes = size_t{16} << 20;
// Objects, components, fields, a list, a colour: eight levels; the rest is room to grow.
inline constexpr int kMaxSceneJsonDepth = 32;

// Parses `text` into `out`. False with the reason in `why` (no file name: the caller names the
// file): too large, a NUL byte, nested deeper than kMaxSceneJsonDepth, or not valid JSON
// (a number too large for a double counts), each with the line and column where it is.
bool ParseSceneJson(std::string_view text, nlohmann::ordered_json& out, std::string* why);

// The whole of a scene or template file. False with the reason in `why` (no file name): a
// folder, something that is not a regular file (a pipe, a device), larger than
// kMaxSceneFileBytes, or unreadable. Nothing blocks: a FIFO is refused before it is opened.
bool ReadSceneFileText(const std::filesystem::path& path, std::string* text, std::string* why);

}  // namespace eng
