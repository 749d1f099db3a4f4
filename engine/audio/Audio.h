#pragma once
// The audio service: owns the current device (the null device unless the platform installs
// another), advances every playing source once a frame on real time, and tells listeners about
// every play (the trace writes its `sound` events from them).
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Signal.h"

namespace eng {

class AudioSource;
class NullAudioDevice;

class Audio final : public EngineService {
public:
    explicit Audio(Engine& engine);
    ~Audio() override;

    // The service of the current engine (made on first use).
    static Audio& Current() { return Engine::Current().Get<Audio>(); }

    AudioDevice& Device() { return *device_; }
    // Replaces the device. Voices sounding now start again on the new one where they are (play
    // listeners hear nothing of it). Null installs the null device.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    // The current device when it is the null device, else null.
    NullAudioDevice* NullDevice();

    // Emitted for every play, whatever the device.
    Signal<const AudioPlay&> played;

    // --- used by AudioSource ---
    // Starts a voice on the device and reports the play; returns the device's voice id.
    VoiceId BeginVoice(const VoiceStart& start);
    // A source with voices joins the per-frame advance; it leaves when silent or destroyed.
    void Track(AudioSource& source);
    void Untrack(AudioSource& source);

private:
    void Advance();

    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> playing_;
    AudioPlay scratch_;  // reused for every report
};

}  // namespace eng
