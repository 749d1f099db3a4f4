#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>
#include <utility>

#include "engine/core/Log.h"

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
    if (channels_ > 0) frames_ = samples_.size() / static_cast<size_t>(channels_);
}

AudioClip::AudioClip(AudioClipDef def, AudioClipFile file) : AudioClip(AudioClipDef{std::move(def.name), def.sampleRate, def.channels, {}}) {
    assert(file.bytes % (2 * static_cast<size_t>(channels_)) == 0 && "samples are not whole frames");
    frames_ = file.bytes / 2 / static_cast<size_t>(channels_);
    file_ = std::make_unique<AudioClipFile>(std::move(file));
}

std::shared_ptr<AudioClip> AudioClip::Create(AudioClipDef def) { return std::make_shared<AudioClip>(std::move(def)); }

std::shared_ptr<AudioClip> AudioClip::Create(AudioClipDef def, AudioClipFile file) {
    return std::make_shared<AudioClip>(std::move(def), std::move(file));
}

void AudioClip::ReadSamples() const {
    const std::unique_ptr<AudioClipFile> file = std::move(file_);
    samples_.resize(frames_ * static_cast<size_t>(channels_));
    std::FILE* f = std::fopen(file->path.c_str(), "rb");
    const bool read = f && std::fseek(f, static_cast<long>(file->offset), SEEK_SET) == 0 &&
                      std::fread(samples_.data(), 1, file->bytes, f) == file->bytes;
    if (f) std::fclose(f);
    if (!read) {
        Log::Error("Cannot load sound " + file->path.string() + ": the file cannot be read any more; it plays as silence");
        std::fill(samples_.begin(), samples_.end(), int16_t{0});
        return;
    }
    if constexpr (std::endian::native == std::endian::big)
        for (int16_t& v : samples_) {
            const auto u = static_cast<uint16_t>(v);
            v = static_cast<int16_t>(static_cast<uint16_t>((u >> 8) | (u << 8)));
        }
}

int16_t AudioClip::Sample(size_t frame, int channel) const {
    assert(frame < frames_ && channel >= 0 && channel < channels_);
    return Samples()[frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
}

}  // namespace eng
