#pragma once
// A software mixer: sounds the voices the engine starts into one mono float stream, the way a
// sound card would, on the engine's real (unscaled) clock. A voice starts at the sample of the
// real time it was begun, plays its clip resampled by its pitch and scaled by its volume,
// loops or ends, and stops at the sample of the real time it was stopped; changes of pitch,
// volume and loop take effect from the first sample not yet mixed. The sum is lowered by the
// mix's headroom and limited at its ceiling (MixLevels.h), so the stream never clips. The same
// plays at the same times give the same samples, whatever the machine.
//
// The null device owns one only when asked (NullAudioDevice::StartMixing): nobody pays for a
// stream nobody reads. Mix once a frame (the device does); LastBlock() then holds the samples
// from the previous frame's real time to this one's.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/PeakLimiter.h"

namespace eng {

class AudioClip;

struct MixerDef {
    int sampleRate = 22050;  // samples per second of the stream, 8000..96000
};

// One voice as a device sounds it (the OpenAL device reports the same).
struct VoiceInfo {
    VoiceId id = 0;
    std::string clip;     // the clip's name
    bool oneShot = false;
    bool loop = false;
    float pitch = 1;      // 0 while held
    float volume = 1;
    float startTime = 0;  // real seconds when it began
};

class Mixer {
public:
    explicit Mixer(const MixerDef& def = {});

    int SampleRate() const { return rate_; }
    // The gain every voice is mixed at before the limiter (the headroom).
    float OutputGain() const { return kMixHeadroom; }
    // Samples the limiter lowered so far (where sounds piled up beyond the headroom).
    uint64_t Limited() const { return limiter_.Limited(); }

    // The device's calls, by the device's voice id.
    void Begin(VoiceId id, const VoiceStart& start);
    void Stop(VoiceId id);
    void SetPitch(VoiceId id, float pitch);
    void SetVolume(VoiceId id, float volume);
    void SetLoop(VoiceId id, bool loop);

    // Mixes from the end of the last block up to the current real time.
    void Mix();
    // The samples of the latest Mix (valid until the next one); none passes the ceiling.
    std::span<const float> LastBlock() const { return block_; }
    // Index in the stream of LastBlock()'s first sample; the stream starts at real time 0.
    uint64_t LastBlockStart() const { return mixed_ - block_.size(); }
    // Samples mixed since real time 0.
    uint64_t Mixed() const { return mixed_; }

    // The voices sounding or waiting to, oldest first (allocates: for tests and tools).
    std::vector<VoiceInfo> Voices() const;

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> hold;  // keeps a shared clip alive after its source let go
        const AudioClip* clip = nullptr;
        double position = 0;  // in the clip's frames
        float pitch = 1;
        float volume = 1;
        bool loop = false;
        bool oneShot = false;
        float startTime = 0;
        uint64_t startSample = 0;
        uint64_t stopSample = UINT64_MAX;
    };
    Voice* Find(VoiceId id);
    // The stream's sample at the current real time (never before what is mixed).
    uint64_t SampleNow() const;
    // Adds `v` into the block for samples [from, to) of the stream; false once its clip ended.
    bool Render(Voice& v, uint64_t from, uint64_t to);

    int rate_;
    PeakLimiter limiter_;
    std::vector<Voice> voices_;
    std::vector<float> block_;
    uint64_t mixed_ = 0;
};

}  // namespace eng
