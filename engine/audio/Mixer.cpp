/*
 * Renders the begun voices into one mono stream that follows the real clock. Begin and Stop only
 * stamp a voice with the current sample; Mix later renders the span from mixed_ to now, so a start
 * or stop between two mixes still lands on its own sample. Each voice is added into block_,
 * finished ones are dropped, and the limiter then works on the sum. mixed_ never goes back, and
 * samples before it are final.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace eng {

namespace {

// One frame of a clip's samples as a mono value in -1..1 (stereo frames are averaged).
float FrameValue(const int16_t* samples, int channels, size_t frame) {
    const int16_t* s = samples + frame * static_cast<size_t>(channels);
    // Mono is doubled so both cases share one divisor: a mono 16384 gives 0.5, a stereo pair of
    // 16384 and 0 gives 0.25.
    const int sum = channels == 2 ? (s[0] + s[1]) : 2 * s[0];
    return static_cast<float>(sum) * (1.0f / 65536.0f);
}

}  // namespace

Mixer::Mixer(const MixerDef& def) : rate_(def.sampleRate), limiter_(def.sampleRate) {
    assert(rate_ >= AudioClip::MinSampleRate && rate_ <= AudioClip::MaxSampleRate && "mixer rate out of range");
    voices_.reserve(64);
    block_.reserve(static_cast<size_t>(rate_) / 10);
    // The stream picks up at the present, so the first block does not cover the time before the
    // mixer existed.
    mixed_ = SampleNow();
}

uint64_t Mixer::SampleNow() const {
    const double t = std::max(0.0, Time::RealSeconds());
    // Never falling below mixed_ keeps the unsigned block length in Mix from wrapping around.
    return std::max(mixed_, static_cast<uint64_t>(std::llround(t * rate_)));
}

Mixer::Voice* Mixer::Find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void Mixer::Begin(VoiceId id, const VoiceStart& start) {
    if (!start.clip || id == 0) return;
    Voice v;
    v.id = id;
    // The lock yields null for a clip that no shared pointer owns; such a clip must outlive its
    // voice.
    v.hold = start.clip->weak_from_this().lock();
    v.clip = start.clip;
    v.position = std::max(0.0, static_cast<double>(start.offset)) * start.clip->SampleRate();
    v.pitch = start.pitch;
    v.volume = start.volume;
    v.loop = start.loop;
    v.oneShot = start.oneShot;
    v.startTime = Time::RealTime();
    v.startSample = SampleNow();
    voices_.push_back(std::move(v));
}

void Mixer::Stop(VoiceId id) {
    Voice* v = Find(id);
    if (!v) return;
    // Stopped before a sample of it was mixed past its start: it is gone at once.
    v->stopSample = SampleNow();
    // A voice with samples still due stays listed, and the next Mix renders it up to stopSample
    // before dropping it.
    if (v->stopSample <= std::max(mixed_, v->startSample)) {
        *v = std::move(voices_.back());
        voices_.pop_back();
    }
}

void Mixer::SetPitch(VoiceId id, float pitch) {
    if (Voice* v = Find(id)) v->pitch = pitch;
}

void Mixer::SetVolume(VoiceId id, float volume) {
    if (Voice* v = Find(id)) v->volume = volume;
}

void Mixer::SetLoop(VoiceId id, bool loop) {
    if (Voice* v = Find(id)) v->loop = loop;
}

bool Mixer::Render(Voice& v, uint64_t from, uint64_t to) {
    const AudioClip& clip = *v.clip;
    const size_t frames = clip.Frames();
    if (frames == 0) return false;
    const uint64_t begin = std::max(from, v.startSample), end = std::min(to, v.stopSample);
    if (!(v.pitch > 0)) return true;  // held: silent, and it keeps its place
    // Clip frames per output sample: a 44100 Hz clip at pitch 1 in a 22050 Hz stream moves 2
    // frames each time.
    const double step = static_cast<double>(v.pitch) * clip.SampleRate() / rate_;
    const double length = static_cast<double>(frames);
    const int16_t* samples = clip.Samples().data();  // a clip from a file reads them here, once
    const int channels = clip.Channels();
    const float gain = v.volume * kMixHeadroom;
    for (uint64_t s = begin; s < end; ++s) {
        // Checked before reading, so a start offset beyond the clip's end also wraps or ends the
        // voice.
        if (v.position >= length) {
            if (!v.loop) return false;
            v.position = std::fmod(v.position, length);
        }
        const auto i = static_cast<size_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(i));
        const float a = FrameValue(samples, channels, i);
        // The last frame blends into the first when looping and into silence otherwise, which also
        // avoids reading past the samples.
        const float b = i + 1 < frames ? FrameValue(samples, channels, i + 1)
                                       : (v.loop ? FrameValue(samples, channels, 0) : 0.0f);
        block_[static_cast<size_t>(s - from)] += (a + (b - a) * frac) * gain;
        v.position += step;
    }
    return v.loop || v.position < length;
}

void Mixer::Mix() {
    const uint64_t from = mixed_, to = SampleNow();
    block_.assign(static_cast<size_t>(to - from), 0.0f);
    for (size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i];
        const bool sounding = v.startSample >= to || Render(v, from, to);
        if (sounding && v.stopSample > to) {
            ++i;
            continue;
        }
        // The last voice fills the gap and the index stays, so that voice is still rendered in
        // this pass.
        v = std::move(voices_.back());
        voices_.pop_back();
    }
    // Limiting has to follow the sum: two voices at full peak and volume can reach 1.416 after the
    // headroom.
    limiter_.Process(block_);
    mixed_ = to;
}

std::vector<VoiceInfo> Mixer::Voices() const {
    std::vector<VoiceInfo> out;
    for (const Voice& v : voices_)
        out.push_back({v.id, v.clip->Name(), v.oneShot, v.loop, v.pitch > 0 ? v.pitch : 0, v.volume, v.startTime});
    // Removals shuffle voices_, so the order of starting is restored from the rising ids.
    std::sort(out.begin(), out.end(), [](const VoiceInfo& a, const VoiceInfo& b) { return a.id < b.id; });
    return out;
}

}  // namespace eng
