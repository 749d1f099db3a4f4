#include "engine/files/FileBytes.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace eng {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

template <class Buffer>
std::optional<Buffer> ReadWhole(const std::filesystem::path& path, FileError* error, size_t most) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        if (error) *error = FileError::CannotOpen;
        return std::nullopt;
    }
    Buffer bytes;
    // The size is a hint: a file that is not a regular one (a pipe) is read to its end.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) bytes.resize(static_cast<size_t>(std::min<uintmax_t>(size, most)));
    size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f.get());
    bytes.resize(got);
    char chunk[4096];
    while (bytes.size() < most && !std::ferror(f.get()) && !std::feof(f.get())) {
        const size_t n = std::fread(chunk, 1, std::min(sizeof chunk, most - bytes.size()), f.get());
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (std::ferror(f.get())) {
        if (error) *error = FileError::CannotRead;
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

const char* Describe(FileError error) {
    return error == FileError::CannotOpen ? "the file cannot be opened" : "the file cannot be read";
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, FileError* error, size_t most) {
    return ReadWhole<std::vector<uint8_t>>(path, error, most);
}

std::optional<std::string> ReadFileText(const std::filesystem::path& path, FileError* error) {
    return ReadWhole<std::string>(path, error, SIZE_MAX);
}

}  // namespace eng
