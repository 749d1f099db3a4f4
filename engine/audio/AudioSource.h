#pragma once
// A component that plays audio clips: one main clip (Play/Stop, loop) and any number of
// one-shots on top of it. Every voice advances on real time times the source's pitch, so
// sounds go on while the game is paused.
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"

namespace eng {

template <class T>
class FieldList;

class AudioClip;
class Audio;

class AudioSource : public Behaviour<AudioSource> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<AudioSource>& f);
    // A copy has the same settings and clip, and plays nothing.
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;  // the main clip, played by Play
    float volume = 1;                 // 0..1, applies to every voice of this source
    float pitch = 1;                  // playback rate of every voice; 0 holds them
    bool loop = false;                // the main clip starts over at its end
    bool playOnWake = false;          // Play() when the component wakes

    // Plays `clip` once on top of whatever this source plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    // Plays the assigned clip from its start; playing again restarts it.
    void Play();
    // Silences the source: the main clip and every one-shot.
    void Stop();
    // Whether the main clip is playing (one-shots do not count).
    bool IsPlaying() const { return run_.main.active; }
    // Seconds into the main clip (0 when stopped).
    float Time() const { return run_.main.active ? run_.main.position : 0; }
    // Voices sounding now, the main one and the one-shots.
    int VoiceCount() const;

    void Wake() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    friend class Audio;
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        float position = 0;  // seconds into the clip
        float volumeScale = 1;
        VoiceId device = 0;
        bool active = false;
    };
    // Advances every voice by `realDelta` seconds; false once nothing plays.
    bool Advance(float realDelta);
    bool StartVoice(Voice& v, std::shared_ptr<AudioClip> c, float volumeScale, bool oneShot);
    void EndVoice(Voice& v);
    // Starts the sounding voices again on a new device.
    void Rehome(AudioDevice& device);

    // What sounds now; a copy plays nothing. Making it makes sure the engine's audio service
    // exists before any frame needs it (the first play may come from inside a frame hook).
    struct Playback {
        Playback();
        Voice main;
        std::vector<Voice> oneShots;  // active ones first; the tail is kept for reuse
        size_t liveOneShots = 0;
        Audio* tracker = nullptr;     // the service advancing this source, while it has voices
        float sentPitch = 1, sentVolume = 1;
        bool sentLoop = false;
    };
    Fresh<Playback> run_;
};

}  // namespace eng
