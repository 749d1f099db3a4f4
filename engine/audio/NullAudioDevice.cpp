/*
 * Keeps the books of a sound device without sounding anything. BeginVoice counts and records the
 * play, lists the voice as live and forwards it to the mixer if one was started; later calls use
 * the same id for both. The mixer drops finished voices by itself, while the list here keeps a
 * voice until StopVoice.
 */
#include "engine/audio/NullAudioDevice.h"

#include "engine/core/Time.h"

namespace eng {

NullAudioDevice::NullAudioDevice() {
    plays_.reserve(256);
    voices_.reserve(64);
}

VoiceId NullAudioDevice::BeginVoice(const VoiceStart& start) {
    ++playCount_;
    if (plays_.size() < recordLimit_) {
        AudioPlay& p = plays_.emplace_back();
        // Copied into owned strings, because the views in start are only good during the call.
        p.clip.assign(start.clipName);
        p.source.assign(start.sourceName);
        p.realTime = Time::RealTime();
        p.gameTime = Time::GameTime();
        p.oneShot = start.oneShot;
        p.pitch = start.pitch;
        p.volume = start.volume;
    }
    VoiceId id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // 0 stays "no voice"
    voices_.push_back({id, start.pitch, start.volume});
    if (mixer_) mixer_->Begin(id, start);
    return id;
}

void NullAudioDevice::StopVoice(VoiceId voice) {
    // The mixer is told before the search, which returns as soon as it finds the id.
    if (mixer_) mixer_->Stop(voice);
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == voice) {
            voices_[i] = voices_.back();
            voices_.pop_back();
            return;
        }
}

void NullAudioDevice::SetVoicePitch(VoiceId voice, float pitch) {
    if (mixer_) mixer_->SetPitch(voice, pitch);
    for (Voice& v : voices_)
        if (v.id == voice) v.pitch = pitch;
}

void NullAudioDevice::SetVoiceVolume(VoiceId voice, float volume) {
    if (mixer_) mixer_->SetVolume(voice, volume);
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = volume;
}

void NullAudioDevice::SetVoiceLoop(VoiceId voice, bool loop) {
    // The list here keeps no loop flag, so only the mixer needs to know.
    if (mixer_) mixer_->SetLoop(voice, loop);
}

void NullAudioDevice::Mix(float) {
    if (mixer_) mixer_->Mix();
}

Mixer& NullAudioDevice::StartMixing(const MixerDef& def) {
    if (!mixer_) mixer_ = std::make_unique<Mixer>(def);
    return *mixer_;
}

void NullAudioDevice::ClearPlays() {
    // Only the record and its count are reset; live voices and the next id carry on.
    plays_.clear();
    playCount_ = 0;
}

size_t NullAudioDevice::LiveVoices() const { return voices_.size(); }

float NullAudioDevice::VoicePitch(VoiceId voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return v.pitch;
    return 0;
}

}  // namespace eng
