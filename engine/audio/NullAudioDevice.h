#pragma once
// The device of headless runs and tests: sounds nothing, records every play with its times.
// Asked to, it also mixes what it would sound into a stream (engine/audio/Mixer.h).
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

namespace eng {

class NullAudioDevice final : public AudioDevice {
public:
    NullAudioDevice();

    const char* Name() const override { return "null"; }
    VoiceId BeginVoice(const VoiceStart& start) override;
    void StopVoice(VoiceId voice) override;
    void SetVoicePitch(VoiceId voice, float pitch) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetVoiceLoop(VoiceId voice, bool loop) override;
    void Mix(float) override;

    // Mixes every voice begun from now on into a stream; voices already sounding stay out of
    // it. A second call returns the same mixer and ignores `def`. The device owns it.
    Mixer& StartMixing(const MixerDef& def = {});
    // The mixer, or null while nobody asked for the stream.
    Mixer* GetMixer() { return mixer_.get(); }

    // Every play since start or the last ClearPlays, oldest first (at most RecordLimit() kept;
    // later plays are still counted by PlayCount).
    const std::vector<AudioPlay>& Plays() const { return plays_; }
    size_t PlayCount() const { return playCount_; }
    void ClearPlays();
    size_t RecordLimit() const { return recordLimit_; }
    void SetRecordLimit(size_t limit) { recordLimit_ = limit; }

    // Voices begun and not yet stopped (the sources stop finished ones).
    size_t LiveVoices() const;
    // Last pitch set on a live voice, or 0 for an unknown id.
    float VoicePitch(VoiceId voice) const;

private:
    struct Voice {
        VoiceId id;
        float pitch;
        float volume;
    };
    std::unique_ptr<Mixer> mixer_;
    std::vector<AudioPlay> plays_;
    std::vector<Voice> voices_;
    size_t playCount_ = 0;
    size_t recordLimit_ = 100000;
    VoiceId nextId_ = 1;
};

}  // namespace eng
