#pragma once
// The desktop sound device: OpenAL Soft on the system's default output. Every clip becomes one
// OpenAL buffer the first time it plays (kept for the device's lifetime, keyed by the clip),
// except a long clip still encoded (the music): that one is streamed, decoded a piece at a time
// into a short queue of buffers of the voice's own, refilled in Mix, so no play call waits for
// a whole track to decode. Every voice borrows a source from a fixed pool. Voices are not placed
// in space: each plays as recorded, at its pitch and gain. The sum is mixed at the mix's headroom
// (MixLevels.h) through the listener's gain, which also comes down at once, and back smoothly,
// where the peaks of the voices sounding together would pass the ceiling: the same code guards
// the desktop and the browser, whose OpenAL has no limiter of its own (OpenAL Soft's output
// limiter is asked for as well where it exists). One device at a time (it owns the current
// context).
//
//   auto device = eng::OpenAlDevice::Create();
//   if (device) eng::Audio::Current().SetDevice(std::move(device));  // else the null device stays
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <AL/alc.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/Mixer.h"

namespace eng {

struct OpenAlDeviceDef {
    int voices = 32;  // sources in the pool: voices that can sound at once
    // Mixing passes a second asked of the output: 200 means 5 ms periods, so a sound leaves
    // the speaker within a few periods of its play call. The output may grant another rate.
    int refreshHz = 200;
    // An OpenAL Soft settings file read on top of the system's (for versions that ignore the
    // refresh asked for: short periods and few of them). Empty for none; a settings file named
    // in the environment (ALSOFT_CONF) wins. Read once per process, at the first opening.
    std::filesystem::path settingsFile;
    // A clip still encoded that is longer than the queue (streamBuffers × streamSeconds) is
    // streamed through that many buffers of that length; a shorter one is decoded whole once.
    int streamBuffers = 4;
    float streamSeconds = 0.25f;
};

// What the output granted, read back once it is open.
struct OpenAlTiming {
    int sampleRate = 0;     // Hz
    int refreshHz = 0;      // mixing passes a second
    double latency = -1;    // seconds from mixing to the speaker, as the output reports it; < 0 unknown
    double Period() const { return refreshHz > 0 ? 1.0 / refreshHz : 0; }
};

class OpenAlDevice final : public AudioDevice {
public:
    // Opens the default output and logs what it granted in one line. Null, with one log line,
    // when there is none (no sound card, no sound server: told without asking OpenAL, whose
    // probe is slow and noisy then) or it cannot give a context and at least one source.
    static std::unique_ptr<OpenAlDevice> Create(const OpenAlDeviceDef& def = {});
    // Stops every voice and frees the sources, the buffers, the context and the device.
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    const char* Name() const override { return "openal"; }
    // Starts a clip on a free source. With none free, the oldest one-shot gives up its source;
    // with only main voices sounding, or a clip that cannot be uploaded, returns 0.
    VoiceId BeginVoice(const VoiceStart& start) override;
    void StopVoice(VoiceId voice) override;
    // A pitch of 0 (or less) holds the voice where it is; a positive one lets it go on.
    void SetVoicePitch(VoiceId voice, float pitch) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetVoiceLoop(VoiceId voice, bool loop) override;
    // Queues the next pieces of streamed voices and frees the sources of voices that have played
    // to their end.
    void Mix(float realDelta) override;

    // Voices sounding or held now.
    int ActiveVoices() const;
    // The same voices as OpenAL holds them (pitch, gain, looping read back from the sources),
    // oldest first, in the mixer's terms so that the two can be compared.
    std::vector<VoiceInfo> Voices() const;
    // Sources in the pool.
    int PoolSize() const { return static_cast<int>(voices_.size()); }
    // Clips uploaded so far.
    int BufferCount() const { return static_cast<int>(buffers_.size()); }
    // Buffers held by streamed voices now: a few for each one sounding, none once they ended.
    int StreamBufferCount() const;
    // Seconds into its clip where the voice is as the output plays it (a loop wraps); < 0 for
    // no such voice.
    double VoiceTime(VoiceId voice) const;
    const OpenAlTiming& Timing() const { return timing_; }
    // The gain on the sum of the voices now (the headroom, lowered where they pile up).
    float OutputGain() const { return outputGain_; }

private:
    OpenAlDevice(ALCdevice* device, ALCcontext* context, const OpenAlDeviceDef& def);

    // One buffer of a streamed voice's queue.
    struct Queued {
        unsigned buffer = 0;
        size_t start = 0, frames = 0;  // the frames of the clip it holds
        bool endsPass = false;         // its last frame is the clip's
    };
    // A voice that decodes its clip as it plays. The reader is its own: the clip is untouched.
    struct Stream {
        std::unique_ptr<AudioStream> reader;
        size_t frames = 0;              // the clip's
        int channels = 1;
        size_t chunk = 0;               // frames in a full buffer
        size_t next = 0;                // where the reader is: the clip frame the next buffer starts at
        bool loop = false;
        bool done = false;              // nothing more is to be queued
        unsigned cutAfter = 0;          // looping was turned off with the next pass queued: the voice ends after this buffer
        std::vector<unsigned> buffers;  // all of the voice's
        std::vector<unsigned> free;     // those not queued
        std::vector<Queued> queue;      // those queued, in the order they play
    };
    struct Voice {
        unsigned source = 0;  // the OpenAL source
        VoiceId id = 0;       // 0 while free
        bool oneShot = false;
        bool held = false;    // paused by a pitch of 0
        uint64_t started = 0; // order of starting, for stealing the oldest
        std::string clip;     // the clip's name
        int rate = 0;         // the clip's sample rate
        float startTime = 0;  // real seconds when it began
        float peak = 0;       // the loudest sample it can give, 0..1 (a stream's: of what it decoded so far)
        float gain = 1;       // its source's gain
        std::unique_ptr<Stream> stream;  // null while it plays its clip's one buffer
    };
    struct Buffer {
        unsigned buffer = 0;
        // What the clip was when uploaded: a different clip at the same address is uploaded anew.
        size_t frames = 0;
        int rate = 0, channels = 0;
        const void* samples = nullptr;
        float peak = 0;  // its loudest sample, 0..1
    };
    const Voice* FindVoice(VoiceId id) const;
    Voice* FindVoice(VoiceId id);
    Voice* FreeVoice();
    // The clip's buffer, uploading it on first use; 0 when it cannot.
    unsigned BufferFor(const AudioClip& clip);
    // Frames in one full buffer of a streamed clip of that rate.
    size_t ChunkFrames(int rate) const;
    // Gives the voice its buffers and queues the first pieces from `frame` on; false when
    // OpenAL has no buffers for it.
    bool BeginStream(Voice& v, std::unique_ptr<AudioStream> reader, const AudioClip& clip, size_t frame, bool loop);
    // Decodes and queues pieces into the voice's free buffers.
    void Fill(Voice& v);
    // Takes back the buffers the voice has played and queues the next pieces; false once it has
    // played its last.
    bool Refill(Voice& v);
    void SetStreamLoop(Stream& s, bool loop);
    void Release(Voice& v);
    // Sets the listener's gain for the voices sounding now: at once when it must come down,
    // over `realDelta` seconds of recovery when it may go back up.
    void Level(float realDelta);

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    VoiceId nextId_ = 1;
    uint64_t starts_ = 0;
    OpenAlTiming timing_;
    int streamBuffers_;
    float streamSeconds_;
    std::vector<int16_t> piece_;  // one buffer's samples as they are decoded, shared by the streams
    float outputGain_ = -1;       // the listener's gain; < 0 before it was first set
};

}  // namespace eng
