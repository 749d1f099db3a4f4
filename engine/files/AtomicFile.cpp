/*
 * Writes a new version of a file under a temporary name and puts it in place with a rename. Calls
 * go Open, then any number of Write and WriteAt, then Commit; Abandon or the destructor ends the
 * attempt without touching the target. Small writes gather in buffer_, which is emptied before
 * anything that depends on what the file already holds. The first failure is kept in failure_ and
 * makes later writes and the commit return false until the next Open clears it.
 */
#include "engine/files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace eng {

namespace {

constexpr size_t kBufferBytes = 64 << 10;

std::string ErrorText(int error) { return std::strerror(error); }

// Writes all of `bytes` at `offset` (or at the end when negative); the errno of the failure, or 0.
int WriteAll(int fd, std::span<const uint8_t> bytes, off_t offset) {
    size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes: if 60 of 100 are taken, the next round sends
        // the remaining 40 from position 60. pwrite leaves the file position alone, so appending
        // continues at the end after a WriteAt.
        const ssize_t n = offset < 0 ? ::write(fd, bytes.data() + done, bytes.size() - done)
                                     : ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                                offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 sets no errno and would repeat forever, so it counts as an I/O error.
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Open(const std::filesystem::path& target) {
    Abandon();
    failure_.clear();
    target_ = target;
    keepMode_ = false;
    struct stat info {};
    // lstat looks at a link itself and not at what it points to. A link is let through without
    // taking over its mode, and the rename in Commit replaces the link, not the file behind it.
    if (::lstat(target.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode)) {
            mode_ = static_cast<uint32_t>(info.st_mode & 07777);
            keepMode_ = true;
        } else if (!S_ISLNK(info.st_mode)) {
            return Fail(S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file");
        }
    }
    // A name no one else uses, made here: O_EXCL refuses anything already there, a link too.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::string base = target.filename().string();
    for (int attempt = 0; attempt < 32; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
        // The temporary file sits in the target's folder because a rename cannot cross file
        // systems. For "a.json" the name is ".a.json." followed by 16 hex digits and ".saving".
        temp_ = target.parent_path() / ("." + base + suffix + ".saving");
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        if (errno != EEXIST) {
            const int error = errno;
            // No file was created, so the name is forgotten; otherwise Abandon would delete a file
            // that belongs to someone else.
            temp_.clear();
            return Fail(ErrorText(error));
        }
    }
    if (fd_ < 0) {
        temp_.clear();
        return Fail("no free name for the file being written");
    }
    // The mode given to open is cut down by the umask, so the old file's permissions have to be
    // set separately.
    if (keepMode_ && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) {
        const int error = errno;
        Abandon();
        return Fail(ErrorText(error));
    }
    buffer_.reserve(kBufferBytes);
    return true;
}

bool AtomicFile::Write(std::span<const uint8_t> bytes) {
    if (fd_ < 0 || !failure_.empty()) return false;
    // Emptying the buffer first keeps the bytes in order. With 60000 bytes held, adding 10000
    // would pass 65536, so the 60000 go out and the 10000 are buffered. A block of 65536 or more
    // finds the buffer empty here and is written directly.
    if (buffer_.size() + bytes.size() > kBufferBytes && !Flush()) return false;
    if (bytes.size() >= kBufferBytes) {
        if (const int error = WriteAll(fd_, bytes, -1)) return Fail(ErrorText(error));
        return true;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool AtomicFile::WriteAt(uint64_t offset, std::span<const uint8_t> bytes) {
    // The offset may point at bytes still in the buffer, so they must reach the file first.
    if (fd_ < 0 || !failure_.empty() || !Flush()) return false;
    if (const int error = WriteAll(fd_, bytes, static_cast<off_t>(offset))) return Fail(ErrorText(error));
    return true;
}

bool AtomicFile::Flush() {
    if (buffer_.empty()) return true;
    const int error = WriteAll(fd_, buffer_, -1);
    buffer_.clear();
    return error ? Fail(ErrorText(error)) : true;
}

bool AtomicFile::Commit() {
    if (fd_ < 0) return false;
    bool ok = failure_.empty() && Flush();
    // A sync or a close can be the first call to hear of the failure (a file system that
    // writes late).
    if (ok && ::fsync(fd_) != 0) ok = Fail(ErrorText(errno));
    // The descriptor is closed even after a failure, but its error is recorded only if nothing
    // failed earlier.
    if (::close(fd_) != 0 && ok) ok = Fail(ErrorText(errno));
    fd_ = -1;
    // The rename comes after the sync, so the target's name never points at contents that are not
    // yet on disk.
    if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) ok = Fail(ErrorText(errno));
    if (!ok) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    // The rename itself reaches the disk with the folder.
    const std::filesystem::path folder = target_.parent_path().empty() ? "." : target_.parent_path();
    // The new file is already in place, so a failure to open or sync the folder does not make
    // Commit fail.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // A temporary name is set only while its file is ours to delete. failure_ is left alone, so
    // the reason can still be read afterwards.
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    buffer_.clear();
}

bool AtomicFile::Fail(std::string why) {
    // Later errors often follow from the first, so the first one is kept.
    if (failure_.empty()) failure_ = std::move(why);
    return false;
}

bool WriteWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* why) {
    AtomicFile file;
    if (!file.Open(path) || !file.Write(bytes) || !file.Commit()) {
        if (why) *why = file.Failure();
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* why) {
    AtomicFile file;
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (file.Open(path) && file.Write(bytes) && file.Commit()) return true;
    if (why) *why = path.string() + ": cannot write: " + file.Failure();
    return false;
}

}  // namespace eng
