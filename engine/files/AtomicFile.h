#pragma once
// Writing a file so that it is either the old file or the whole new one, never half of one: the
// bytes go to a file of a unique name beside it, created for this write alone (it cannot be a
// file or a link someone left there), are flushed to disk, then renamed over the target, which
// keeps its permissions. A full disk, a failed write or a run stopped half-way leaves the old
// file as it was. Only regular files (or a missing one) are replaced: a folder, a device or a
// pipe given as the target is refused.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AtomicFile {
public:
    AtomicFile() = default;
    // Removes the file being written, unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts a new version of `target`. False with the reason in Failure().
    bool Open(const std::filesystem::path& target);
    // Appends bytes (kept in a buffer of its own until it fills). False once anything failed.
    bool Write(std::span<const uint8_t> bytes);
    // Overwrites bytes already written, from `offset` on (a header completed at the end).
    bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes);
    // Flushes and syncs the bytes and renames them over the target. False, with the target as
    // it was and nothing left behind, when any step failed.
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Abandon();

    bool IsOpen() const { return fd_ >= 0; }
    // Why the last step failed ("No space left on device"), or empty.
    const std::string& Failure() const { return failure_; }

private:
    bool Fail(std::string why);
    bool Flush();

    int fd_ = -1;
    std::filesystem::path target_, temp_;
    uint32_t mode_ = 0;  // the target's permissions, when it existed
    bool keepMode_ = false;
    std::vector<uint8_t> buffer_;
    std::string failure_;
};

// Replaces `path` with `bytes` through an AtomicFile. False with the reason alone in `why`.
bool WriteWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* why = nullptr);

// The same for text; on failure `why` is one line naming the file and the step ("X: cannot
// write: No space left on device").
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* why);

}  // namespace eng
