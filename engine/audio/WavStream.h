#pragma once
// Writes a stream of float samples to a 16-bit PCM mono WAV file as it comes, so a long run
// needs no memory for its sound: the header goes first with empty sizes and is completed by
// Close. Samples beyond ±1 are clipped.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace eng {

class WavStream {
public:
    WavStream() = default;
    // Closes the file if it is open (failures are then only logged).
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    // Creates or truncates `path` and writes the header. False when it cannot.
    bool Open(const std::filesystem::path& path, int sampleRate);
    // Appends samples; false (and the stream stays failed) when the file cannot take them, or
    // the data would pass the 4 GiB a WAV file can describe.
    bool Write(std::span<const float> samples);
    // Completes the header and closes the file; false when any write failed.
    bool Close();

    bool IsOpen() const { return file_.is_open(); }
    // Why the last Open, Write or Close failed ("No space left on device"); empty while none did.
    const std::string& Failure() const { return failure_; }
    uint64_t SamplesWritten() const { return samples_; }

private:
    // Marks the stream failed, keeping the first reason; returns false.
    bool Fail(std::string why);

    std::ofstream file_;
    std::filesystem::path path_;
    int rate_ = 0;
    uint64_t samples_ = 0;
    bool failed_ = false;
    std::string failure_;
    std::string buffer_;  // one block's bytes, reused
};

}  // namespace eng
