#pragma once
// Writes a stream of float samples to a 16-bit PCM mono WAV file as it comes, so a long run
// needs no memory for its sound: the header goes first with empty sizes and is completed by
// Close. The file is written through an AtomicFile: until Close succeeds the old file (if any)
// stays as it was. Samples beyond ±1 are clipped.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "engine/files/AtomicFile.h"

namespace eng {

class WavStream {
public:
    // The most sample bytes a WAV file can describe: its sizes are 32-bit, the header counted.
    static constexpr uint64_t kMostDataBytes = 0xFFFFFFFFull - 44;

    WavStream() = default;
    // Drops a file that was not closed: the old one (if any) stays as it was.
    ~WavStream() = default;
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    // Starts a new version of `path` and writes the header. `mostDataBytes` (kMostDataBytes
    // unless a test asks for less) is where the file is full. False when it cannot.
    bool Open(const std::filesystem::path& path, int sampleRate, uint64_t mostDataBytes = kMostDataBytes);
    // Appends samples; false when the file cannot take them (the stream stays failed), or when
    // they would pass the most the file can hold: then as many as fit are kept and Full() says
    // so, and Close still completes the file.
    bool Write(std::span<const float> samples);
    // Completes the header and puts the file in place; false when any write failed.
    bool Close();

    bool IsOpen() const { return file_.IsOpen(); }
    // Whether the file reached the most a WAV file can hold.
    bool Full() const { return full_; }
    // Why the last Open, Write or Close failed ("No space left on device"); empty while none did.
    const std::string& Failure() const { return failure_; }
    uint64_t SamplesWritten() const { return samples_; }
    int SampleRate() const { return rate_; }

private:
    // Marks the stream failed, keeping the first reason; returns false.
    bool Fail(std::string why);

    AtomicFile file_;
    std::filesystem::path path_;
    int rate_ = 0;
    uint64_t samples_ = 0;
    uint64_t mostSamples_ = 0;
    bool failed_ = false;
    bool full_ = false;
    std::string failure_;
    std::string buffer_;  // one block's bytes, reused
};

}  // namespace eng
