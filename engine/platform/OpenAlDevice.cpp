#include "engine/platform/OpenAlDevice.h"

#include <AL/al.h>
#ifndef __EMSCRIPTEN__  // the browser's OpenAL (over Web Audio) has no OpenAL Soft extensions
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixLevels.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

namespace {

// Whether the system may have a sound output at all: a sound server's socket, a sound card, an
// ALSA configuration of one's own, or an OpenAL output chosen in the environment. Without any,
// OpenAL would try each of its backends in turn, slowly, and print their failures.
bool MayHaveSoundOutput() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's Web Audio
#else
    namespace fs = std::filesystem;
    std::error_code ec;
    if (std::getenv("ALSOFT_DRIVERS") || std::getenv("PULSE_SERVER")) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
        if (fs::exists(fs::path(run) / "pulse" / "native", ec) || fs::exists(fs::path(run) / "pipewire-0", ec)) return true;
    if (fs::exists("/dev/snd", ec) || fs::exists("/etc/asound.conf", ec)) return true;
    if (const char* home = std::getenv("HOME"))
        if (fs::exists(fs::path(home) / ".asoundrc", ec)) return true;
    return false;
#endif
}

OpenAlTiming ReadTiming(ALCdevice* device) {
    OpenAlTiming t;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &t.sampleRate);
    alcGetIntegerv(device, ALC_REFRESH, 1, &t.refreshHz);
#ifndef __EMSCRIPTEN__
    if (alcIsExtensionPresent(device, "ALC_SOFT_device_clock")) {
        auto get = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
        ALCint64SOFT ns = -1;
        if (get) get(device, ALC_DEVICE_LATENCY_SOFT, 1, &ns);
        if (ns >= 0) t.latency = static_cast<double>(ns) * 1e-9;
    }
#endif
    return t;
}

}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::Create(const OpenAlDeviceDef& def) {
    if (!MayHaveSoundOutput()) {
        Log::Warning("audio: no sound card or sound server; playing without sound");
        return nullptr;
    }
    // A choice made in the environment wins over both.
    setenv("ALSOFT_LOGLEVEL", "0", 0);  // our own line says what went wrong
    if (!def.settingsFile.empty()) setenv("ALSOFT_CONF", def.settingsFile.c_str(), 0);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Warning("audio: no OpenAL output device could be opened; playing without sound");
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // The browser's OpenAL refuses a context with any attribute it does not know, the refresh
    // among them; Web Audio's own context is made for interactive latency already.
    const ALCint* attributes = nullptr;
#else
    // OpenAL Soft's own limiter is a second guard behind the listener's gain, where it exists.
    const bool limiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter");
    const ALCint attributes[] = {ALC_REFRESH, std::max(def.refreshHz, 1), limiter ? ALC_OUTPUT_LIMITER_SOFT : 0, ALC_TRUE, 0};
#endif
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Warning("audio: the OpenAL output device gave no context; playing without sound");
        return nullptr;
    }
    std::unique_ptr<OpenAlDevice> d(new OpenAlDevice(device, context, def));
    // As many sources as the implementation grants, up to the pool's size.
    for (int i = 0; i < std::max(def.voices, 1); ++i) {
        ALuint source = 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0);
        Voice v;
        v.source = source;
        d->voices_.push_back(std::move(v));
    }
    if (d->voices_.empty()) {
        Log::Warning("audio: the OpenAL output device gave no sources; playing without sound");
        return nullptr;
    }
    d->Level(0);
    d->timing_ = ReadTiming(device);
    char line[160];
    const OpenAlTiming& t = d->timing_;
    if (t.latency >= 0)
        std::snprintf(line, sizeof line, "audio: OpenAL output open, %zu voices, %d Hz, %.1f ms periods, %.1f ms latency",
                      d->voices_.size(), t.sampleRate, t.Period() * 1e3, t.latency * 1e3);
    else
        std::snprintf(line, sizeof line, "audio: OpenAL output open, %zu voices, %d Hz, %.1f ms periods, latency not reported",
                      d->voices_.size(), t.sampleRate, t.Period() * 1e3);
    Log::Info(line);
    return d;
}

OpenAlDevice::OpenAlDevice(ALCdevice* device, ALCcontext* context, const OpenAlDeviceDef& def)
    : device_(device),
      context_(context),
      streamBuffers_(std::max(def.streamBuffers, 2)),
      streamSeconds_(std::max(def.streamSeconds, 0.01f)) {}

OpenAlDevice::~OpenAlDevice() {
    alcMakeContextCurrent(context_);
    // Sources first: a buffer still attached to one cannot be deleted.
    for (Voice& v : voices_) {
        Release(v);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

const OpenAlDevice::Voice* OpenAlDevice::FindVoice(VoiceId id) const {
    if (id == 0) return nullptr;
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

OpenAlDevice::Voice* OpenAlDevice::FindVoice(VoiceId id) {
    return const_cast<Voice*>(std::as_const(*this).FindVoice(id));
}

OpenAlDevice::Voice* OpenAlDevice::FreeVoice() {
    Voice* oldest = nullptr;
    for (Voice& v : voices_) {
        if (v.id == 0) return &v;
        if (v.oneShot && (!oldest || v.started < oldest->started)) oldest = &v;
    }
    // Every source is busy: a one-shot is short and overlapping, the oldest is missed least.
    if (oldest) Release(*oldest);
    return oldest;
}

unsigned OpenAlDevice::BufferFor(const AudioClip& clip) {
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) {
        const Buffer& b = it->second;
        if (b.frames == clip.Frames() && b.rate == clip.SampleRate() && b.channels == clip.Channels() &&
            b.samples == clip.Samples().data())
            return b.buffer;
        // Another clip now lives where an old one did: its sources let go of the old samples.
        for (Voice& v : voices_) {
            ALint attached = 0;
            alGetSourcei(v.source, AL_BUFFER, &attached);
            if (static_cast<ALuint>(attached) == b.buffer) Release(v);
        }
        alDeleteBuffers(1, &it->second.buffer);
        buffers_.erase(it);
    }
    if (clip.Frames() == 0) return 0;
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip.Samples().data(), static_cast<ALsizei>(clip.Samples().size() * sizeof(int16_t)),
                 clip.SampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Warning("audio: OpenAL refused the samples of clip " + clip.Name());
        return 0;
    }
    buffers_[&clip] = {buffer, clip.Frames(), clip.SampleRate(), clip.Channels(), clip.Samples().data(), PeakOf(clip.Samples())};
    return buffer;
}

VoiceId OpenAlDevice::BeginVoice(const VoiceStart& start) {
    if (!start.clip) return 0;
    const AudioClip& clip = *start.clip;
    float offset = std::max(start.offset, 0.0f);
    const float length = clip.Length();
    if (offset >= length) {
        if (!start.loop || length <= 0) return 0;  // nothing left to hear
        offset = std::fmod(offset, length);
    }
    // A long clip still encoded is streamed; any other plays from one buffer of all its samples.
    std::unique_ptr<AudioStream> reader;
    if (clip.Frames() > ChunkFrames(clip.SampleRate()) * static_cast<size_t>(streamBuffers_)) reader = clip.OpenStream();
    const unsigned buffer = reader ? 0 : BufferFor(clip);
    if (!reader && buffer == 0) return 0;
    Voice* v = FreeVoice();
    if (!v) return 0;

    v->rate = clip.SampleRate();
    v->peak = reader ? 0.0f : buffers_[&clip].peak;
    alSourceRewind(v->source);
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    // A streamed voice loops by queueing the clip's start after its end, never by OpenAL's flag.
    alSourcei(v->source, AL_LOOPING, start.loop && !reader ? AL_TRUE : AL_FALSE);
    if (reader) {
        const auto frame = static_cast<size_t>(static_cast<double>(offset) * clip.SampleRate());
        if (!BeginStream(*v, std::move(reader), clip, std::min(frame, clip.Frames() - 1), start.loop)) return 0;
    } else {
        alSourcef(v->source, AL_SEC_OFFSET, offset);
    }
    v->gain = std::clamp(start.volume, 0.0f, 1.0f);
    alSourcef(v->source, AL_GAIN, v->gain);
    v->held = !(start.pitch > 0);
    if (!v->held) alSourcef(v->source, AL_PITCH, start.pitch);
    v->id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    v->oneShot = start.oneShot;
    v->started = ++starts_;
    v->clip.assign(start.clipName);
    v->startTime = Time::RealTime();
    // A held voice waits at its offset until a positive pitch plays it.
    if (!v->held) {
        Level(0);  // before it sounds, so a pile-up it makes never clips
        alSourcePlay(v->source);
    }
    return v->id;
}

size_t OpenAlDevice::ChunkFrames(int rate) const {
    return std::max<size_t>(1, static_cast<size_t>(std::lround(streamSeconds_ * static_cast<float>(rate))));
}

bool OpenAlDevice::BeginStream(Voice& v, std::unique_ptr<AudioStream> reader, const AudioClip& clip, size_t frame,
                               bool loop) {
    auto s = std::make_unique<Stream>();
    s->buffers.resize(static_cast<size_t>(streamBuffers_));
    alGetError();
    alGenBuffers(streamBuffers_, s->buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("audio: OpenAL gave no buffers to stream clip " + clip.Name());
        return false;
    }
    s->free = s->buffers;
    s->queue.reserve(s->buffers.size());
    s->reader = std::move(reader);
    s->frames = clip.Frames();
    s->channels = clip.Channels();
    s->chunk = ChunkFrames(clip.SampleRate());
    s->loop = loop;
    s->next = frame;
    s->reader->Seek(frame);
    piece_.resize(std::max(piece_.size(), s->chunk * static_cast<size_t>(s->channels)));
    v.stream = std::move(s);
    Fill(v);
    return true;
}

void OpenAlDevice::Fill(Voice& v) {
    Stream& s = *v.stream;
    const ALenum format = s.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto channels = static_cast<size_t>(s.channels);
    while (!s.done && !s.free.empty()) {
        // A buffer never holds the clip's end and its start: a loop that is turned off ends on a buffer's end.
        const size_t frames = std::min(s.chunk, s.frames - s.next);
        const std::span<int16_t> piece(piece_.data(), frames * channels);
        const size_t got = s.reader->Read(piece);
        std::fill(piece.begin() + static_cast<ptrdiff_t>(got * channels), piece.end(), int16_t{0});
        v.peak = std::max(v.peak, PeakOf(piece));
        const ALuint buffer = s.free.back();
        s.free.pop_back();
        alBufferData(buffer, format, piece.data(), static_cast<ALsizei>(piece.size_bytes()), v.rate);
        alSourceQueueBuffers(v.source, 1, &buffer);
        s.queue.push_back({buffer, s.next, frames, s.next + frames == s.frames});
        s.next += frames;
        if (s.next == s.frames) {
            if (s.loop) {
                s.next = 0;
                s.reader->Seek(0);
            } else {
                s.done = true;
            }
        }
    }
}

bool OpenAlDevice::Refill(Voice& v) {
    Stream& s = *v.stream;
    // The state first: a source that stopped has played every buffer it held.
    ALint state = AL_STOPPED, processed = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !s.queue.empty(); --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(v.source, 1, &buffer);
        assert(buffer == s.queue.front().buffer && "OpenAL gives buffers back in the order they were queued");
        s.queue.erase(s.queue.begin());
        s.free.push_back(buffer);
        if (buffer == s.cutAfter) return false;
    }
    Fill(v);
    if (state != AL_STOPPED) return true;
    if (s.queue.empty()) return false;  // played to its end
    alSourcePlay(v.source);  // it ran dry in a frame longer than its queue: on from what was just queued
    return true;
}

void OpenAlDevice::SetStreamLoop(Stream& s, bool loop) {
    if (s.loop == loop) return;
    s.loop = loop;
    if (loop) {
        if (s.cutAfter == 0 && s.done) {  // its last pass is queued: the next one follows it
            s.next = 0;
            s.reader->Seek(0);
        }
        s.cutAfter = 0;  // else the next pass is queued already, and goes on
        s.done = false;
        return;
    }
    // The pass playing now is the last. Where the next one is queued already, the voice ends
    // with the buffer that holds the clip's end (checked once a frame, so the next pass may be
    // heard for up to a frame); where the queue ends there, nothing more is queued.
    for (size_t i = 0; i < s.queue.size(); ++i) {
        if (!s.queue[i].endsPass) continue;
        s.done = true;
        if (i + 1 < s.queue.size()) s.cutAfter = s.queue[i].buffer;
        break;
    }
}

void OpenAlDevice::Release(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);  // detaches the whole queue of a streamed voice too
    if (v.stream) {
        alDeleteBuffers(static_cast<ALsizei>(v.stream->buffers.size()), v.stream->buffers.data());
        v.stream.reset();
    }
    v.id = 0;
    v.held = false;
    v.oneShot = false;
}

void OpenAlDevice::StopVoice(VoiceId voice) {
    if (Voice* v = FindVoice(voice)) Release(*v);
}

void OpenAlDevice::SetVoicePitch(VoiceId voice, float pitch) {
    Voice* v = FindVoice(voice);
    if (!v) return;
    if (!(pitch > 0)) {
        if (!v->held) alSourcePause(v->source);
        v->held = true;
        return;
    }
    alSourcef(v->source, AL_PITCH, pitch);
    if (v->held) {
        v->held = false;
        Level(0);
        alSourcePlay(v->source);
    }
}

void OpenAlDevice::SetVoiceVolume(VoiceId voice, float volume) {
    Voice* v = FindVoice(voice);
    if (!v) return;
    v->gain = std::clamp(volume, 0.0f, 1.0f);
    alSourcef(v->source, AL_GAIN, v->gain);
    Level(0);
}

void OpenAlDevice::SetVoiceLoop(VoiceId voice, bool loop) {
    Voice* v = FindVoice(voice);
    if (!v) return;
    if (v->stream)
        SetStreamLoop(*v->stream, loop);
    else
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlDevice::Mix(float realDelta) {
    // OpenAL mixes on its own thread; here streams are fed, finished voices give their sources
    // back, and the output's gain follows the voices left.
    for (Voice& v : voices_) {
        if (v.id == 0 || v.held) continue;
        if (v.stream) {
            if (!Refill(v)) Release(v);
            continue;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) Release(v);
    }
    Level(realDelta);
}

void OpenAlDevice::Level(float realDelta) {
    constexpr float kRecovery = 0.1f;  // seconds for most of the way back up (1 - 1/e)
    float peaks = 0;
    for (const Voice& v : voices_)
        if (v.id != 0 && !v.held) peaks += v.peak * v.gain;
    const float wanted = kMixHeadroom * PileUpGain(peaks);
    float gain = wanted;
    if (outputGain_ >= 0 && wanted > outputGain_) {
        gain = wanted - (wanted - outputGain_) * std::exp(-std::max(realDelta, 0.0f) / kRecovery);
        if (wanted - gain < 1e-4f) gain = wanted;
    }
    if (gain == outputGain_) return;
    outputGain_ = gain;
    alListenerf(AL_GAIN, gain);
}

int OpenAlDevice::ActiveVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0; }));
}

int OpenAlDevice::StreamBufferCount() const {
    size_t n = 0;
    for (const Voice& v : voices_)
        if (v.stream) n += v.stream->buffers.size();
    return static_cast<int>(n);
}

double OpenAlDevice::VoiceTime(VoiceId voice) const {
    const Voice* v = FindVoice(voice);
    if (!v || v->rate <= 0) return -1;
    ALint offset = 0;
    alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
    auto frame = static_cast<size_t>(std::max(offset, 0));
    if (v->stream) {
        // A queue's offset counts from its first buffer, played or not.
        const Stream& s = *v->stream;
        size_t at = s.next;
        for (const Queued& q : s.queue) {
            if (frame < q.frames) {
                at = q.start + frame;
                break;
            }
            frame -= q.frames;
        }
        return static_cast<double>(at) / v->rate;
    }
    return static_cast<double>(frame) / v->rate;
}

}  // namespace eng

namespace eng {

std::vector<VoiceInfo> OpenAlDevice::Voices() const {
    std::vector<const Voice*> live;
    for (const Voice& v : voices_)
        if (v.id != 0) live.push_back(&v);
    std::sort(live.begin(), live.end(), [](const Voice* a, const Voice* b) { return a->started < b->started; });
    std::vector<VoiceInfo> out;
    for (const Voice* v : live) {
        ALfloat pitch = 0, gain = 0;
        ALint looping = AL_FALSE;
        alGetSourcef(v->source, AL_PITCH, &pitch);
        alGetSourcef(v->source, AL_GAIN, &gain);
        alGetSourcei(v->source, AL_LOOPING, &looping);
        const bool loop = v->stream ? v->stream->loop : looping == AL_TRUE;
        out.push_back({v->id, v->clip, v->oneShot, loop, v->held ? 0.0f : pitch, gain, v->startTime});
    }
    return out;
}

}  // namespace eng
