#pragma once
// A file's bytes mapped into memory, read-only: large files (texture pages) are handed to the
// GPU straight from the page cache, with no buffer to fill and no copy of our own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/files/FileBytes.h"

namespace eng {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the whole of `path`; false (and `error` says why) when it cannot be opened or mapped.
    // An empty file maps to no bytes.
    bool Open(const std::filesystem::path& path, FileError* error = nullptr);
    void Close();

    std::span<const uint8_t> Bytes() const { return {static_cast<const uint8_t*>(data_), size_}; }
    size_t Size() const { return size_; }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace eng
