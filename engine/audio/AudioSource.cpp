/*
 * Plays a main clip and overlapping one-shots for a scene object, tracking each voice's position
 * here instead of asking the device when a sound ends. Play and PlayOneShot both go through
 * StartVoice, which registers the source with the audio service on its first voice and then asks
 * for a device voice. Advance moves the positions on by real time, passes changed settings to the
 * device and ends voices that ran out, while Stop ends them all at once. One-shots share a list
 * whose first liveOneShots entries are the active ones, and the loops here rely on that split.
 */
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

AudioSource::Playback::Playback() {
    if (Engine::Exists()) Engine::Current().Get<Audio>();
}

AudioSource::~AudioSource() {
    // Stop comes first, because EndVoice reaches the device through run_.tracker.
    Stop();
    if (run_.tracker) run_.tracker->Untrack(*this);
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
    if (run_.liveOneShots == run_.oneShots.size()) run_.oneShots.emplace_back();
    // The count rises only when the voice started, so a refused slot stays in the reusable tail.
    if (StartVoice(run_.oneShots[run_.liveOneShots], std::move(oneShot), volumeScale, true)) ++run_.liveOneShots;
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
    // The voice gets its own shared pointer, so assigning another clip to the field does not
    // disturb what is playing.
    StartVoice(run_.main, clip, 1, false);
}

void AudioSource::Stop() {
    EndVoice(run_.main);
    for (size_t i = 0; i < run_.liveOneShots; ++i) EndVoice(run_.oneShots[i]);
    run_.liveOneShots = 0;
}

int AudioSource::VoiceCount() const { return (run_.main.active ? 1 : 0) + static_cast<int>(run_.liveOneShots); }

bool AudioSource::StartVoice(Voice& v, std::shared_ptr<AudioClip> c, float volumeScale, bool oneShot) {
    if (!Engine::Exists()) {
        Log::Warning("No engine to play " + c->Name() + " on " + Owner().Name());
        return false;
    }
    Audio& audio = Engine::Current().Get<Audio>();
    // A restart ends the old voice before its device id is overwritten; otherwise nothing could
    // stop it any more.
    if (v.active) EndVoice(v);
    // The sent values are primed only at registration. Later starts leave them alone, so a setting
    // changed in the same frame still reaches the older voices in the next Advance.
    if (!run_.tracker) {
        run_.tracker = &audio;
        audio.Track(*this);
        run_.sentPitch = pitch;
        run_.sentVolume = volume;
        run_.sentLoop = loop;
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
    // A device id of 0 still counts as started: the voice stays active and Advance runs it to its
    // end unheard.
    v.device = audio.BeginVoice(start);
    return true;
}

void AudioSource::EndVoice(Voice& v) {
    // Inactive voices are skipped, so Stop may run repeatedly, as from OnDisabled, OnDestroyed and
    // the destructor.
    if (!v.active) return;
    if (v.device && run_.tracker) run_.tracker->Device().StopVoice(v.device);
    v.device = 0;
    v.active = false;
    v.clip.reset();
}

// Needs run_.tracker, which StartVoice sets, so it must not run before a first voice.
bool AudioSource::Advance(float realDelta) {
    AudioDevice& device = run_.tracker->Device();
    const float rate = std::max(pitch, 0.0f);
    // Settings changed since the last frame reach the device's voices here.
    const bool newPitch = pitch != run_.sentPitch;
    const bool newVolume = volume != run_.sentVolume;
    const bool newLoop = loop != run_.sentLoop;
    run_.sentPitch = pitch;
    run_.sentVolume = volume;
    run_.sentLoop = loop;

    auto advance = [&](Voice& v, bool looping) {
        if (v.device) {
            if (newPitch) device.SetVoicePitch(v.device, rate);
            if (newVolume) device.SetVoiceVolume(v.device, volume * v.volumeScale);
        }
        const float length = v.clip->Length();
        // At pitch 2 a frame of 0.5 s moves the voice 1 s. At pitch 0 or below it stays put and
        // never ends.
        v.position += realDelta * rate;
        if (v.position < length) return true;
        if (looping && length > 0) {
            // The overshoot is kept so loops stay in time: 2.3 s into a 2 s clip becomes 0.3 s. A
            // clip of length 0 never gets here, as fmod by 0 gives no number.
            v.position = std::fmod(v.position, length);
            return true;
        }
        EndVoice(v);
        return false;
    };

    if (run_.main.active) {
        if (newLoop && run_.main.device) device.SetVoiceLoop(run_.main.device, loop);
        advance(run_.main, loop);
    }
    for (size_t i = 0; i < run_.liveOneShots;) {
        if (advance(run_.oneShots[i], false)) {
            ++i;
        } else {
            // The ended slot trades places with the last live one and joins the tail. The index
            // stays, because the voice swapped in has not been advanced yet.
            std::swap(run_.oneShots[i], run_.oneShots[run_.liveOneShots - 1]);
            --run_.liveOneShots;
        }
    }
    return VoiceCount() > 0;
}

// Old device ids are simply replaced, as they mean nothing to the new device. Each voice resumes
// at its tracked position, so music 12.5 s in starts with an offset of 12.5.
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
    restart(run_.main, false);
    for (size_t i = 0; i < run_.liveOneShots; ++i) restart(run_.oneShots[i], true);
}

void AudioSource::DeclareFields(FieldList<AudioSource>& f) {
    f.Add("clip", &AudioSource::clip);
    f.Add("volume", &AudioSource::volume).Range(0, 1);
    f.Add("pitch", &AudioSource::pitch).Range(0, 3);
    f.Add("loop", &AudioSource::loop);
    f.Add("playOnWake", &AudioSource::playOnWake);
}

}  // namespace eng
