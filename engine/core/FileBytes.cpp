/*
 * Reads a whole file into a byte vector or a string, both through ReadWhole. The reported size
 * sets up one large read, and a chunk loop then takes what that size missed, up to the caller's
 * limit.
 */
#include "engine/core/FileBytes.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace eng {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

template <class Buffer>
std::optional<Buffer> ReadWhole(const std::filesystem::path& path, std::string* why, size_t most) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        if (why) *why = "the file cannot be opened";
        return std::nullopt;
    }
    Buffer bytes;
    // The size is a hint: a file that is not a regular one (a pipe) is read to its end.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // When the size is unknown the buffer stays empty and the loop below does all the reading.
    if (!ec) bytes.resize(static_cast<size_t>(std::min<uintmax_t>(size, most)));
    size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f.get());
    bytes.resize(got);
    char chunk[4096];
    // Reading exactly the reported size does not raise the end-of-file flag: a 10-byte file takes
    // one more read here, which gets 0 bytes and ends the loop.
    while (bytes.size() < most && !std::ferror(f.get()) && !std::feof(f.get())) {
        const size_t n = std::fread(chunk, 1, std::min(sizeof chunk, most - bytes.size()), f.get());
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (std::ferror(f.get())) {
        if (why) *why = "the file cannot be read";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, std::string* why, size_t most) {
    return ReadWhole<std::vector<uint8_t>>(path, why, most);
}

std::optional<std::string> ReadFileText(const std::filesystem::path& path, std::string* why) {
    return ReadWhole<std::string>(path, why, SIZE_MAX);
}

}  // namespace eng
