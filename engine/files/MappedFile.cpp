/*
 * Maps a regular file read-only and owns the mapping until Close, another Open, a move or
 * destruction ends that. The fields data_ and size_ change together: null and 0 mean that nothing
 * is mapped, which is also how an empty file ends up. The descriptor is closed before Open
 * returns, since a mapping stays valid without it.
 */
#include "engine/files/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace eng {

MappedFile::~MappedFile() { Close(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool MappedFile::Open(const std::filesystem::path& path, FileError* error) {
    // Closing first means a failed Open leaves no bytes of the former file behind.
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = FileError::CannotOpen;
        return false;
    }
    struct stat info {};
    // A directory can be opened for reading but stops here, reported as CannotRead.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // mmap refuses a length of 0, so an empty file skips it and still succeeds.
    if (ok && info.st_size > 0) {
        // Populated at once: the bytes are about to be read whole, and faulting them in one by one
        // would cost more than asking for all of them.
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        flags |= MAP_POPULATE;
#endif
        void* data = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, flags, fd, 0);
        ok = data != MAP_FAILED;
        if (ok) {
            data_ = data;
            size_ = static_cast<size_t>(info.st_size);
        }
    }
    ::close(fd);
    if (!ok && error) *error = FileError::CannotRead;
    return ok;
}

void MappedFile::Close() {
    if (data_) ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

}  // namespace eng
