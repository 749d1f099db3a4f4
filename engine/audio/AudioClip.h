#pragma once
// A decoded sound: 16-bit PCM samples, interleaved by channel, with the clip's name and rate.
// Clips are made from a definition (the synthesizer, tests) or by the WAV loader
// (engine/audio/WavDecoder.h) and shared through std::shared_ptr; a clip is freed when its last
// holder lets go. A clip never changes after it is made, so sources and devices may read its
// samples at any time. A clip loaded from a file reads its samples at their first use: a run
// that never mixes them (headless, tests) never reads them. A device that reads them after a
// voice's start keeps the clip alive through weak_from_this() (empty for a clip that is not
// held by a std::shared_ptr).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ContentLibrary.h"

namespace eng {

// What a clip is made of. The defaults describe an empty mono clip at 44100 Hz.
struct AudioClipDef {
    std::string name;              // found by this name ("Hero_1_Arrow"); a file's name without extension
    int sampleRate = 44100;        // frames per second, 8000..96000
    int channels = 1;              // 1 (mono) or 2 (stereo, left first)
    std::vector<int16_t> samples;  // frames × channels values, interleaved
};

// Where the samples of a clip lie until first read: bytes [offset, offset + bytes) of a file,
// 16-bit little-endian, interleaved.
struct AudioClipFile {
    std::filesystem::path path;
    uint64_t offset = 0;
    size_t bytes = 0;
};

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    // Lowest and highest sample rates a clip may have, in Hz.
    static constexpr int MinSampleRate = 8000;
    static constexpr int MaxSampleRate = 96000;

    // Takes the definition's samples. A rate or channel count out of range, or a sample count that
    // is not a whole number of frames, is a programmer's mistake and asserts.
    explicit AudioClip(AudioClipDef def);
    // A clip whose samples stay in `file` until first read; the definition's samples are unused.
    // A file that can no longer be read then gives silence of the same length, with one error.
    AudioClip(AudioClipDef def, AudioClipFile file);
    // The same, handed out shared.
    static std::shared_ptr<AudioClip> Create(AudioClipDef def);
    static std::shared_ptr<AudioClip> Create(AudioClipDef def, AudioClipFile file);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // Number of frames (one value per channel each).
    size_t Frames() const { return frames_; }
    // Every sample, interleaved: frame f, channel c is at f * Channels() + c.
    const std::vector<int16_t>& Samples() const {
        if (file_) ReadSamples();
        return samples_;
    }
    // One sample; `frame` < Frames(), `channel` < Channels().
    int16_t Sample(size_t frame, int channel = 0) const;
    // Duration in seconds: Frames() / SampleRate().
    float Length() const { return static_cast<float>(static_cast<double>(frames_) / sampleRate_); }

private:
    void ReadSamples() const;

    std::string name_;
    int sampleRate_;
    int channels_;
    size_t frames_;
    mutable std::vector<int16_t> samples_;
    mutable std::unique_ptr<AudioClipFile> file_;  // until the samples are read
};

// Found by name for a scene file's content reference.
template <>
struct ContentTraits<AudioClip> {
    static constexpr ContentKind kind = ContentKind::AudioClip;
    static const std::string& NameOf(const AudioClip& c) { return c.Name(); }
};

}  // namespace eng
