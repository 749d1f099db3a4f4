#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/fields/DeclareFields.h"

namespace eng {

AudioSource::AudioSource() {
    // Made here rather than on the first play: the first play may come from inside a frame hook.
    if (Engine::Exists()) Engine::Current().Get<Audio>();
}

AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnWake(other.playOnWake) {
    if (Engine::Exists()) Engine::Current().Get<Audio>();
}

AudioSource::~AudioSource() {
    Stop();
    if (tracker_) tracker_->Untrack(*this);
}

void AudioSource::Wake() {
    if (playOnWake && clip) Play();
}

void AudioSource::OnDisabled() { Stop(); }

void AudioSource::OnDestroyed() { Stop(); }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot on " + Owner().Name() + " without a clip");
        return;
    }
    if (!ActiveAndEnabled()) {
        Log::Warning("Cannot play " + oneShot->Name() + " on the inactive audio source of " + Owner().Name());
        return;
    }
    // Finished one-shots stay in the tail of the list, so a warm source plays without allocating.
    if (liveOneShots_ == oneShots_.size()) oneShots_.emplace_back();
    if (StartVoice(oneShots_[liveOneShots_], std::move(oneShot), volumeScale, true)) ++liveOneShots_;
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("Play on the audio source of " + Owner().Name() + " without a clip");
        return;
    }
    if (!ActiveAndEnabled()) {
        Log::Warning("Cannot play " + clip->Name() + " on the inactive audio source of " + Owner().Name());
        return;
    }
    StartVoice(main_, clip, 1, false);
}

void AudioSource::Stop() {
    EndVoice(main_);
    for (size_t i = 0; i < liveOneShots_; ++i) EndVoice(oneShots_[i]);
    liveOneShots_ = 0;
}

int AudioSource::VoiceCount() const { return (main_.active ? 1 : 0) + static_cast<int>(liveOneShots_); }

bool AudioSource::StartVoice(Voice& v, std::shared_ptr<AudioClip> c, float volumeScale, bool oneShot) {
    if (!Engine::Exists()) {
        Log::Warning("No engine to play " + c->Name() + " on " + Owner().Name());
        return false;
    }
    Audio& audio = Engine::Current().Get<Audio>();
    if (v.active) EndVoice(v);
    if (!tracker_) {
        tracker_ = &audio;
        audio.Track(*this);
        sentPitch_ = pitch;
        sentVolume_ = volume;
        sentLoop_ = loop;
    }
    v.clip = std::move(c);
    v.position = 0;
    v.volumeScale = volumeScale;
    v.active = true;

    VoiceStart start;
    start.clip = v.clip.get();
    start.clipName = v.clip->Name();
    start.sourceName = Owner().Name();
    start.oneShot = oneShot;
    start.loop = !oneShot && loop;
    start.pitch = std::max(pitch, 0.0f);
    start.volume = volume * volumeScale;
    v.device = audio.BeginVoice(start);
    return true;
}

void AudioSource::EndVoice(Voice& v) {
    if (!v.active) return;
    if (v.device && tracker_) tracker_->Device().StopVoice(v.device);
    v.device = 0;
    v.active = false;
    v.clip.reset();
}

bool AudioSource::Advance(float realDelta) {
    AudioDevice& device = tracker_->Device();
    const float rate = std::max(pitch, 0.0f);
    // Settings changed since the last frame reach the device's voices here.
    const bool newPitch = pitch != sentPitch_;
    const bool newVolume = volume != sentVolume_;
    const bool newLoop = loop != sentLoop_;
    sentPitch_ = pitch;
    sentVolume_ = volume;
    sentLoop_ = loop;

    auto advance = [&](Voice& v, bool looping) {
        if (v.device) {
            if (newPitch) device.SetVoicePitch(v.device, rate);
            if (newVolume) device.SetVoiceVolume(v.device, volume * v.volumeScale);
        }
        const float length = v.clip->Length();
        v.position += realDelta * rate;
        if (v.position < length) return true;
        if (looping && length > 0) {
            v.position = std::fmod(v.position, length);
            return true;
        }
        EndVoice(v);
        return false;
    };

    if (main_.active) {
        if (newLoop && main_.device) device.SetVoiceLoop(main_.device, loop);
        advance(main_, loop);
    }
    for (size_t i = 0; i < liveOneShots_;) {
        if (advance(oneShots_[i], false)) {
            ++i;
        } else {
            std::swap(oneShots_[i], oneShots_[liveOneShots_ - 1]);
            --liveOneShots_;
        }
    }
    return VoiceCount() > 0;
}

void AudioSource::Rehome(AudioDevice& device) {
    auto restart = [&](Voice& v, bool oneShot) {
        if (!v.active) return;
        VoiceStart start;
        start.clip = v.clip.get();
        start.clipName = v.clip->Name();
        start.sourceName = Owner().Name();
        start.oneShot = oneShot;
        start.loop = !oneShot && loop;
        start.pitch = std::max(pitch, 0.0f);
        start.volume = volume * v.volumeScale;
        start.offset = v.position;
        v.device = device.BeginVoice(start);
    };
    restart(main_, false);
    for (size_t i = 0; i < liveOneShots_; ++i) restart(oneShots_[i], true);
}

void AudioSource::DeclareFields(FieldList<AudioSource>& f) {
    f.Add("clip", &AudioSource::clip);
    f.Add("volume", &AudioSource::volume).Range(0, 1);
    f.Add("pitch", &AudioSource::pitch).Range(0, 3);
    f.Add("loop", &AudioSource::loop);
    f.Add("playOnWake", &AudioSource::playOnWake);
}

}  // namespace eng
