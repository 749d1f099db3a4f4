#pragma once
// Whole files in one read: the size first, then one block, with no per-byte stream work.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class FileError { CannotOpen, CannotRead };
// "the file cannot be opened" or "the file cannot be read", for a log line.
const char* Describe(FileError error);

// The bytes of `path` (its first `most` bytes at most), or nothing when it cannot be opened or
// read; `error` (when given) then says which.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, FileError* error = nullptr,
                                                  size_t most = SIZE_MAX);
// The same as text.
std::optional<std::string> ReadFileText(const std::filesystem::path& path, FileError* error = nullptr);

}  // namespace eng
