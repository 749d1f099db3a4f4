#pragma once
// A decoded sound: 16-bit PCM samples, interleaved by channel, with the clip's name and rate.
// Clips are made from a definition (the synthesizer, tests) or by the WAV loader
// (engine/audio/WavDecoder.h) and shared through std::shared_ptr; a clip is freed when its last
// holder lets go. A clip never changes after it is made, so sources and devices may read its
// samples at any time; a device that reads them after a voice's start keeps the clip alive
// through weak_from_this() (empty for a clip that is not held by a std::shared_ptr).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// What a clip is made of. The defaults describe an empty mono clip at 44100 Hz.
struct AudioClipDef {
    std::string name;              // found by this name ("Hero_1_Arrow"); a file's name without extension
    int sampleRate = 44100;        // frames per second, 8000..96000
    int channels = 1;              // 1 (mono) or 2 (stereo, left first)
    std::vector<int16_t> samples;  // frames × channels values, interleaved
};

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    // Lowest and highest sample rates a clip may have, in Hz.
    static constexpr int MinSampleRate = 8000;
    static constexpr int MaxSampleRate = 96000;

    // Takes the definition's samples. A rate or channel count out of range, or a sample count that
    // is not a whole number of frames, is a programmer's mistake and asserts.
    explicit AudioClip(AudioClipDef def);
    // The same, handed out shared.
    static std::shared_ptr<AudioClip> Create(AudioClipDef def);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // Number of frames (one value per channel each).
    size_t Frames() const { return frames_; }
    // Every sample, interleaved: frame f, channel c is at f * Channels() + c.
    const std::vector<int16_t>& Samples() const { return samples_; }
    // One sample; `frame` < Frames(), `channel` < Channels().
    int16_t Sample(size_t frame, int channel = 0) const;
    // Duration in seconds: Frames() / SampleRate().
    float Length() const { return static_cast<float>(static_cast<double>(frames_) / sampleRate_); }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    size_t frames_;
    std::vector<int16_t> samples_;
};

}  // namespace eng
