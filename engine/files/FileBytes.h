#pragma once
// Whole files in one read: the size first, then one block, with no per-byte stream work. Every
// read names the most bytes it takes: a larger file is refused before anything is read (a pipe
// or a device, which has no size, once it passes that many), so no file can have the game
// allocate without end.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class FileError { CannotOpen, CannotRead, TooLarge };
// "the file cannot be opened", "the file cannot be read", or for TooLarge "the file is larger
// than 16 MiB" (`limit` the most that was allowed), for a log line.
std::string Describe(FileError error, size_t limit = 0);

// The bytes of `path`, or nothing when it cannot be opened or read or holds more than `limit`
// bytes; `error` (when given) then says which.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, size_t limit,
                                                  FileError* error = nullptr);
// The same as text.
std::optional<std::string> ReadFileText(const std::filesystem::path& path, size_t limit, FileError* error = nullptr);
// The first `count` bytes of `path` (all of a shorter file), refused like ReadFileBytes when the
// whole file holds more than `limit`.
std::optional<std::vector<uint8_t>> ReadFileHead(const std::filesystem::path& path, size_t count, size_t limit,
                                                 FileError* error = nullptr);

}  // namespace eng
