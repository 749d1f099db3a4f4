#pragma once
// A sound: 16-bit PCM samples, interleaved by channel, with the clip's name and rate.
// Clips are made from a definition (the synthesizer, tests) or by the loaders
// (engine/audio/WavDecoder.h, OggDecoder.h) and shared through std::shared_ptr; a clip is freed
// when its last holder lets go. A clip never changes after it is made, so sources and devices
// may read its samples at any time. A clip loaded from a file knows its length at once and
// reads (or decodes) its samples at their first use: a run that never mixes them (headless,
// tests) never reads them, and a device may stream a long encoded clip instead (OpenStream). A
// device that reads them after a voice's start keeps the clip alive through weak_from_this()
// (empty for a clip that is not held by a std::shared_ptr).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/fields/ContentLibrary.h"

namespace eng {

// What a clip is made of. The defaults describe an empty mono clip at 44100 Hz.
struct AudioClipDef {
    std::string name;              // found by this name ("Hero_1_Arrow"); a file's name without extension
    int sampleRate = 44100;        // frames per second, 8000..96000
    int channels = 1;              // 1 (mono) or 2 (stereo, left first)
    std::vector<int16_t> samples;  // frames × channels values, interleaved
};

// Where the samples of a clip lie until they are first read: raw PCM in a file, encoded bytes
// in memory. A loader makes one for its clip, which reads it at most once and then lets it go.
class AudioClipSource {
public:
    virtual ~AudioClipSource() = default;
    // Writes every sample of the clip into `out` (its frames × channels, interleaved). What
    // cannot be had stays silence, told in one log line.
    virtual void Read(std::span<int16_t> out) const = 0;
    // A reader of the frames piece by piece that needs neither the clip nor this source; null
    // where reading whole costs as little (PCM in a file) or the bytes turn out damaged.
    virtual std::unique_ptr<AudioStream> OpenStream() const { return nullptr; }
};

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    // Lowest and highest sample rates a clip may have, in Hz.
    static constexpr int MinSampleRate = 8000;
    static constexpr int MaxSampleRate = 96000;
    // The largest sound file loaded (WAV or Ogg Vorbis): about six minutes of stereo CD sound.
    static constexpr size_t MostFileBytes = size_t{64} << 20;

    // Takes the definition's samples. A rate or channel count out of range, or a sample count that
    // is not a whole number of frames, is a programmer's mistake and asserts.
    explicit AudioClip(AudioClipDef def);
    // A clip of `frames` frames whose samples stay in `source` until first read; the
    // definition's samples are unused. Samples the source cannot give are silence.
    AudioClip(AudioClipDef def, size_t frames, std::unique_ptr<const AudioClipSource> source);
    // The same, handed out shared.
    static std::shared_ptr<AudioClip> Create(AudioClipDef def);
    static std::shared_ptr<AudioClip> Create(AudioClipDef def, size_t frames,
                                             std::unique_ptr<const AudioClipSource> source);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // Number of frames (one value per channel each).
    size_t Frames() const { return frames_; }
    // Every sample, interleaved: frame f, channel c is at f * Channels() + c.
    const std::vector<int16_t>& Samples() const {
        if (source_) ReadSamples();
        return samples_;
    }
    // Whether the samples are in memory: always for a clip made from samples; for one loaded
    // from a file, once they were first used.
    bool SamplesInMemory() const { return !source_; }
    // A reader of the samples piece by piece, for a device that sounds a long encoded clip as
    // it goes instead of decoding it whole; it does not need the clip. Null once the samples are
    // in memory, or where their source is read whole.
    std::unique_ptr<AudioStream> OpenStream() const { return source_ ? source_->OpenStream() : nullptr; }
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
    mutable std::unique_ptr<const AudioClipSource> source_;  // until the samples are read
};

// Found by name for a scene file's content reference.
template <>
struct ContentTraits<AudioClip> {
    static constexpr ContentKind kind = ContentKind::AudioClip;
    static const std::string& NameOf(const AudioClip& c) { return c.Name(); }
};

}  // namespace eng
