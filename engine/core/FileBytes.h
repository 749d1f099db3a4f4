#pragma once
// Whole files in one read: the size first, then one block, with no per-byte stream work.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// The bytes of `path` (its first `most` bytes at most), or nothing when it cannot be opened or
// read; `why` (when given) then says which of the two, in a few words.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, std::string* why = nullptr,
                                                  size_t most = SIZE_MAX);
// The same as text.
std::optional<std::string> ReadFileText(const std::filesystem::path& path, std::string* why = nullptr);

}  // namespace eng
