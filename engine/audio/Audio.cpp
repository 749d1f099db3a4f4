/*
 * Starts voices on the current device and keeps a list of the sources to move on each frame. A
 * hook in the Input phase calls Advance, which steps the listed sources by real time, drops the
 * finished ones and then calls the device's Mix. Each source's tracker pointer is cleared when
 * Advance drops it or the service is destroyed.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Time.h"

namespace eng {

Audio::Audio(Engine& engine) : device_(std::make_unique<NullAudioDevice>()) {
    playing_.reserve(64);
    // Right after the clocks: voices begun last frame move on by this frame's real step, so a
    // voice's position is always the real time since it began (times the pitch).
    engine.AddHook(FramePhase::Input, [this] { Advance(); });
}

Audio::~Audio() {
    for (AudioSource* s : playing_) s->run_.tracker = nullptr;
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) device = std::make_unique<NullAudioDevice>();
    device_ = std::move(device);
    // The old device is already destroyed here, so Rehome has only the new one to work with.
    for (AudioSource* s : playing_) s->Rehome(*device_);
}

NullAudioDevice* Audio::NullDevice() { return dynamic_cast<NullAudioDevice*>(device_.get()); }

VoiceId Audio::BeginVoice(const VoiceStart& start) {
    VoiceId id = device_->BeginVoice(start);
    if (played) {
        // One record is refilled for every play, so a listener must copy what it wants to keep.
        scratch_.clip.assign(start.clipName);
        scratch_.source.assign(start.sourceName);
        scratch_.realTime = Time::RealTime();
        scratch_.gameTime = Time::GameTime();
        scratch_.oneShot = start.oneShot;
        scratch_.pitch = start.pitch;
        scratch_.volume = start.volume;
        played(scratch_);
    }
    return id;
}

void Audio::Track(AudioSource& source) {
    if (std::find(playing_.begin(), playing_.end(), &source) == playing_.end()) playing_.push_back(&source);
}

void Audio::Untrack(AudioSource& source) {
    auto it = std::find(playing_.begin(), playing_.end(), &source);
    if (it == playing_.end()) return;
    *it = playing_.back();
    playing_.pop_back();
}

void Audio::Advance() {
    const float dt = Time::RealDeltaTime();
    // The last source fills a freed slot, so i stays put: with A, B, C and A finished, slot 0 next
    // visits C.
    for (size_t i = 0; i < playing_.size();) {
        AudioSource* s = playing_[i];
        if (s->Advance(dt)) {
            ++i;
            continue;
        }
        s->run_.tracker = nullptr;
        playing_[i] = playing_.back();
        playing_.pop_back();
    }
    device_->Mix(dt);
}

}  // namespace eng
