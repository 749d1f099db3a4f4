#pragma once
// The audio backend contract: a device starts, changes and stops voices and mixes them once a
// frame. Sources keep their own playback positions; a device only has to sound them. The null
// device (headless, tests) mixes nothing; the OpenAL device plugs in behind the same contract.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class AudioClip;

// A device's handle for one sounding voice; 0 means "no voice".
using VoiceId = uint32_t;

// What a device is asked to sound. Pointers and views are valid during the call only.
struct VoiceStart {
    const AudioClip* clip = nullptr;
    std::string_view clipName;    // the clip's own name
    std::string_view sourceName;  // name of the scene object that carries the source
    bool oneShot = false;         // a one-shot on top of the source, or its main voice
    bool loop = false;            // main voices only
    float pitch = 1;              // playback rate, 1 = as recorded
    float volume = 1;             // 0..1, source volume times the one-shot's scale
    float offset = 0;             // seconds into the clip to start from
};

// One play as the engine saw it: kept by the null device, handed to play listeners.
struct AudioPlay {
    std::string clip;    // clip name
    std::string source;  // scene object name of the audio source
    float realTime = 0;  // unscaled seconds when it started
    float gameTime = 0;  // scaled seconds when it started
    bool oneShot = false;
    float pitch = 1;
    float volume = 1;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Short name for log lines ("null", "openal").
    virtual const char* Name() const = 0;
    // Starts a voice; returns 0 when the device cannot sound it (the source still tracks it).
    virtual VoiceId BeginVoice(const VoiceStart& start) = 0;
    // Ends a voice early or after it finished; unknown ids are ignored.
    virtual void StopVoice(VoiceId voice) = 0;
    virtual void SetVoicePitch(VoiceId voice, float pitch) = 0;
    virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;
    virtual void SetVoiceLoop(VoiceId voice, bool loop) = 0;
    // Once a frame, after the sources advanced; `realDelta` in unscaled seconds.
    virtual void Mix(float realDelta) = 0;
};

}  // namespace eng
