#include "engine/files/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace eng {

namespace {

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads up to `want` bytes onto the end of `out`; false on a read error.
template <class Buffer>
bool ReadUpTo(int fd, Buffer& out, size_t want) {
    size_t got = out.size();
    out.resize(got + want);
    while (want > 0) {
        const ssize_t n = ::read(fd, out.data() + got, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<size_t>(n);
        want -= static_cast<size_t>(n);
    }
    out.resize(got);
    return true;
}

// The first `count` bytes of a file of at most `limit` bytes.
template <class Buffer>
std::optional<Buffer> ReadStart(const std::filesystem::path& path, size_t count, size_t limit, FileError* error) {
    auto fail = [&](FileError e) -> std::optional<Buffer> {
        if (error) *error = e;
        return std::nullopt;
    };
    const Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return fail(FileError::CannotOpen);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return fail(FileError::CannotRead);
    Buffer bytes;
    if (S_ISREG(info.st_mode)) {
        if (static_cast<uintmax_t>(info.st_size) > limit) return fail(FileError::TooLarge);
        // The size is known: one read into a buffer of that size.
        if (!ReadUpTo(file.fd, bytes, std::min(count, static_cast<size_t>(info.st_size)))) return fail(FileError::CannotRead);
        if (bytes.size() >= count) return bytes;
    }
    // The rest in blocks: all of a pipe or a device, which have no size, and what a regular file
    // gained since (usually nothing: one read that finds the end). Refused once past the limit.
    char block[16 << 10];
    for (;;) {
        const ssize_t n = ::read(file.fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(FileError::CannotRead);
        if (n == 0) return bytes;
        const auto got = static_cast<size_t>(n);
        if (got > limit - std::min(limit, bytes.size())) return fail(FileError::TooLarge);
        const size_t keep = std::min(got, count - bytes.size());
        bytes.insert(bytes.end(), block, block + keep);
        if (bytes.size() >= count) return bytes;
    }
}

std::string Size(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string Describe(FileError error, size_t limit) {
    switch (error) {
        case FileError::CannotOpen: return "the file cannot be opened";
        case FileError::CannotRead: return "the file cannot be read";
        case FileError::TooLarge: return "the file is larger than " + Size(limit);
    }
    return "the file cannot be read";
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, size_t limit, FileError* error) {
    return ReadStart<std::vector<uint8_t>>(path, SIZE_MAX, limit, error);
}

std::optional<std::string> ReadFileText(const std::filesystem::path& path, size_t limit, FileError* error) {
    return ReadStart<std::string>(path, SIZE_MAX, limit, error);
}

std::optional<std::vector<uint8_t>> ReadFileHead(const std::filesystem::path& path, size_t count, size_t limit,
                                                 FileError* error) {
    return ReadStart<std::vector<uint8_t>>(path, count, limit, error);
}

}  // namespace eng
