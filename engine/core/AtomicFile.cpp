/*
 * Replaces a file by writing the full text to a sibling, syncing and closing it, then renaming it
 * over the target. Each failing step after the open removes the sibling and reports through Fail,
 * so the target changes only at the rename.
 */
#include "engine/scene/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {
bool Fail(std::string* why, const std::filesystem::path& path, const char* what, int error) {
    if (why) *why = path.string() + ": " + what + ": " + std::strerror(error);
    return false;
}
}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* why) {
    // Staying in the target's directory keeps the rename within one file system, normally; rename
    // cannot cross between two.
    const std::filesystem::path temp = path.string() + ".saving";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(why, path, "cannot write", errno);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal arrived before any byte was written, so the same range is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close and unlink can change it; a write of zero bytes sets
            // none, so EIO stands in.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(temp.c_str());
            return Fail(why, path, "cannot write", error);
        }
        // write may take only part of the range; the next round goes on from here.
        done += static_cast<size_t>(n);
    }
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced || closed) {
        const int error = synced ? synced : closed;
        ::unlink(temp.c_str());
        return Fail(why, path, "cannot write", error);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Fail(why, path, "cannot replace", error);
    }
    return true;
}

}  // namespace eng
