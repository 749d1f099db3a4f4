/*
 * Builds clips either from samples in memory or from a source read at first use; in the second
 * case the frame count is given up front, so the length is known before any sample is read.
 */
#include "engine/audio/AudioClip.h"

#include <cassert>
#include <utility>

namespace eng {

AudioClip::AudioClip(AudioClipDef def)
    : name_(std::move(def.name)),
      sampleRate_(def.sampleRate),
      channels_(def.channels),
      frames_(0),
      samples_(std::move(def.samples)) {
    assert(sampleRate_ >= MinSampleRate && sampleRate_ <= MaxSampleRate && "sample rate out of range");
    assert((channels_ == 1 || channels_ == 2) && "clips are mono or stereo");
    assert(samples_.size() % static_cast<size_t>(channels_) == 0 && "samples are not whole frames");
    // Asserts vanish when NDEBUG is defined; this test then keeps a channel count of 0 from
    // dividing by zero and leaves the clip with no frames.
    if (channels_ > 0) frames_ = samples_.size() / static_cast<size_t>(channels_);
}

AudioClip::AudioClip(AudioClipDef def, size_t frames, std::unique_ptr<const AudioClipSource> source)
    : AudioClip(AudioClipDef{std::move(def.name), def.sampleRate, def.channels, {}}) {
    assert(source && "a clip without samples needs a source for them");
    frames_ = frames;
    source_ = std::move(source);
}

std::shared_ptr<AudioClip> AudioClip::Create(AudioClipDef def) { return std::make_shared<AudioClip>(std::move(def)); }

std::shared_ptr<AudioClip> AudioClip::Create(AudioClipDef def, size_t frames,
                                             std::unique_ptr<const AudioClipSource> source) {
    return std::make_shared<AudioClip>(std::move(def), frames, std::move(source));
}

void AudioClip::ReadSamples() const {
    // Taking the source out first marks the samples as in memory and frees the source on return.
    const std::unique_ptr<const AudioClipSource> source = std::move(source_);
    // Sized and zeroed before the read, so whatever the source does not write stays silence.
    samples_.assign(frames_ * static_cast<size_t>(channels_), int16_t{0});
    source->Read(samples_);
}

int16_t AudioClip::Sample(size_t frame, int channel) const {
    assert(frame < frames_ && channel >= 0 && channel < channels_);
    // In a stereo clip, frame 5 of channel 1 is at index 11. The first call may read the whole
    // clip.
    return Samples()[frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
}

}  // namespace eng
