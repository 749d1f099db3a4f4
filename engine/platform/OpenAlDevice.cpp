#include "engine/platform/OpenAlDevice.h"

#include <AL/al.h>
#ifndef __EMSCRIPTEN__  // the browser's OpenAL (over Web Audio) has no OpenAL Soft extensions
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.h"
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
    const ALCint attributes[] = {ALC_REFRESH, std::max(def.refreshHz, 1), 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Warning("audio: the OpenAL output device gave no context; playing without sound");
        return nullptr;
    }
    std::unique_ptr<OpenAlDevice> d(new OpenAlDevice(device, context));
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
        d->voices_.push_back(v);
    }
    if (d->voices_.empty()) {
        Log::Warning("audio: the OpenAL output device gave no sources; playing without sound");
        return nullptr;
    }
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

OpenAlDevice::OpenAlDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

OpenAlDevice::~OpenAlDevice() {
    alcMakeContextCurrent(context_);
    // Sources first: a buffer still attached to one cannot be deleted.
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

OpenAlDevice::Voice* OpenAlDevice::FindVoice(VoiceId id) {
    if (id == 0) return nullptr;
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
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
    buffers_[&clip] = {buffer, clip.Frames(), clip.SampleRate(), clip.Channels(), clip.Samples().data()};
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
    const unsigned buffer = BufferFor(clip);
    if (buffer == 0) return 0;
    Voice* v = FreeVoice();
    if (!v) return 0;

    alSourceRewind(v->source);
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(v->source, AL_LOOPING, start.loop ? AL_TRUE : AL_FALSE);
    alSourcef(v->source, AL_GAIN, std::clamp(start.volume, 0.0f, 1.0f));
    v->held = !(start.pitch > 0);
    if (!v->held) alSourcef(v->source, AL_PITCH, start.pitch);
    alSourcef(v->source, AL_SEC_OFFSET, offset);
    v->id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    v->oneShot = start.oneShot;
    v->started = ++starts_;
    v->clip.assign(start.clipName);
    v->startTime = Time::RealTime();
    // A held voice waits at its offset until a positive pitch plays it.
    if (!v->held) alSourcePlay(v->source);
    return v->id;
}

void OpenAlDevice::Release(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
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
        alSourcePlay(v->source);
    }
}

void OpenAlDevice::SetVoiceVolume(VoiceId voice, float volume) {
    if (Voice* v = FindVoice(voice)) alSourcef(v->source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

void OpenAlDevice::SetVoiceLoop(VoiceId voice, bool loop) {
    if (Voice* v = FindVoice(voice)) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlDevice::Mix(float realDelta) {
    (void)realDelta;  // OpenAL mixes on its own thread; here finished voices give their sources back
    for (Voice& v : voices_) {
        if (v.id == 0 || v.held) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) Release(v);
    }
}

int OpenAlDevice::ActiveVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0; }));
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
        out.push_back({v->id, v->clip, v->oneShot, looping == AL_TRUE, v->held ? 0.0f : pitch, gain, v->startTime});
    }
    return out;
}

}  // namespace eng
