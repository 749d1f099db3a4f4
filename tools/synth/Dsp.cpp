/*
 * Implements the sample-level maths that sounds are built from. Sources (noise, oscillators, the
 * plucked string) produce samples, envelopes and curves give a level for a time in seconds, and
 * filters reshape a signal one sample at a time. Oscillators, filters and the noise source carry
 * state from call to call, so each voice needs its own oscillators and filters, and the order of
 * calls decides the result. The buffer helpers then mix, level, fade and convert whole sounds.
 */
#include "tools/synth/Dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace synth {

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "soundgen: %s\n", what);
    std::abort();
}

double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Zero or negative times give 0; cast to size_t, a negative count would turn into a huge one.
size_t Frames(double seconds, int sampleRate) {
    return seconds <= 0 ? 0 : static_cast<size_t>(std::llround(seconds * sampleRate));
}

// --- Rng ---

Rng::Rng(uint64_t seed) {
    // The increment must be odd for the generator to run through its full period. The seed goes
    // into both increment and state, with a step on either side to mix it in.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed;
    NextU32();
}

uint32_t Rng::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by the top five bits of the old state. The mask keeps the left shift at 0 when
    // rot is 0, since shifting a 32-bit value by 32 is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is just under 1 and
// never rounds up to it.
float Rng::Unit() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }
float Rng::Bipolar() { return Unit() * 2.0f - 1.0f; }

// --- Osc ---

namespace {
// Correction around a jump of the naive wave; `t` the phase, `dt` the phase step.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

float Osc::Next(double hz, int sampleRate) {
    // With the step held to half a cycle, the single subtraction at the end is enough to bring the
    // phase back below 1.
    double dt = std::clamp(hz / sampleRate, 0.0, 0.5);
    double t = phase_;
    double v = 0;
    switch (wave_) {
        case Wave::Sine: v = std::sin(TwoPi * t); break;
        case Wave::Triangle: v = 1.0 - 4.0 * std::fabs(t - 0.5); break;
        case Wave::Saw: v = 2.0 * t - 1.0 - PolyBlep(t, dt); break;
        case Wave::Square: {
            v = t < pulseWidth ? 1.0 : -1.0;
            v += PolyBlep(t, dt);
            // The falling edge sits at pulseWidth, so the phase is shifted to put that edge at 0,
            // where PolyBlep expects a jump. The sign is opposite to that of the rising edge.
            v -= PolyBlep(std::fmod(t + 1.0 - pulseWidth, 1.0), dt);
            break;
        }
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(v);
}

// --- envelopes ---

float Adsr::At(double t, double gate) const {
    if (t < 0) return 0;
    auto held = [this](double u) {
        if (u < attack) return u / attack;
        u -= attack;
        if (u < decay) return 1.0 + (sustain - 1.0) * (u / decay);
        return sustain;
    };
    if (t < gate) return static_cast<float>(held(t));
    double r = t - gate;
    if (r >= release) return 0;
    return static_cast<float>(held(gate) * (1.0 - r / release));
}

float Decay(double t, double tau) { return t < 0 ? 0.0f : static_cast<float>(std::exp(-t / tau)); }

Curve::Curve(std::initializer_list<std::pair<double, double>> points) : points_(points) {
    Require(!points_.empty(), "a curve needs a point");
}

// Points must be listed in rising time order. Between {0, 180} and {0.24, 520}, t = 0.12 gives
// 350. Two points at the same time make a step, and the division is still by a positive span
// because t lies before t1 and not before t0.
double Curve::At(double t) const {
    if (t <= points_.front().first) return points_.front().second;
    for (size_t i = 1; i < points_.size(); ++i) {
        const auto& [t1, v1] = points_[i];
        if (t < t1) {
            const auto& [t0, v0] = points_[i - 1];
            return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
        }
    }
    return points_.back().second;
}

// --- filters ---

void OnePole::SetCutoff(double hz, int sampleRate) {
    a_ = static_cast<float>(1.0 - std::exp(-TwoPi * hz / sampleRate));
}

float OnePole::Lowpass(float x) {
    z_ += a_ * (x - z_);
    return z_;
}

void Svf::Set(double hz, double q, int sampleRate) {
    // The upper limit keeps the tangent finite, and the floor on q below avoids dividing by zero.
    // The filter memory is left alone, so this may be called before each sample to sweep the
    // cutoff.
    double fc = std::clamp(hz, 10.0, 0.45 * sampleRate);
    double g = std::tan(Pi * fc / sampleRate);
    double k = 1.0 / std::max(q, 0.1);
    double a1 = 1.0 / (1.0 + g * (g + k));
    a1_ = static_cast<float>(a1);
    a2_ = static_cast<float>(g * a1);
    a3_ = static_cast<float>(g * g * a1);
    k_ = static_cast<float>(k);
}

// Solves band (v1) and low (v2) together from the input and the two stored states, then derives
// high from what remains. The band output has a gain of about q at the centre, which callers must
// allow for.
Svf::Out Svf::Process(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

// --- plucked string ---

Buffer PluckString(double hz, double seconds, int sampleRate, double ring, double brightness, Rng& rng) {
    Buffer y(Frames(seconds, sampleRate), 0.0f);
    double period = sampleRate / hz;
    // A period above 3 also guarantees that both taps, with their interpolation neighbours, read
    // samples already written.
    Require(period > 3, "string too short for this sample rate");
    // The two-tap average in the loop delays by half a sample; take it off the line.
    double delay = period - 0.5;
    auto burst = static_cast<size_t>(std::ceil(period)) + 1;
    // The string makes ring × hz trips in `ring` seconds, and the losses multiply to 0.001, which
    // is -60 dB. For 100 Hz and 1 s each trip keeps about 0.933.
    double loss = std::pow(10.0, -3.0 / (ring * hz));  // per trip round the string
    OnePole tone;
    tone.SetCutoff(200.0 + brightness * brightness * 0.45 * sampleRate, sampleRate);
    auto at = [&y](double pos) {
        if (pos < 0) return 0.0f;
        auto i = static_cast<size_t>(pos);
        float f = static_cast<float>(pos - static_cast<double>(i));
        float a = y[i], b = i + 1 < y.size() ? y[i + 1] : 0.0f;
        return a + (b - a) * f;
    };
    for (size_t n = 0; n < y.size(); ++n) {
        // The noise fills slightly more than one period, so the first looped sample already has
        // both taps inside the buffer.
        if (n < burst) {
            y[n] = tone.Lowpass(rng.Bipolar());
        } else {
            double p = static_cast<double>(n) - delay;
            y[n] = static_cast<float>(loss * 0.5 * (at(p) + at(p - 1.0)));
        }
    }
    return y;
}

// --- shaping and buffers ---

float SoftClip(float x, float drive) { return std::tanh(x * drive) / std::tanh(drive); }

void AddAt(Buffer& dst, const Buffer& src, size_t at, float gain) {
    for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i) dst[at + i] += src[i] * gain;
}

// With 10 samples in dst, at = 8 and 5 in src, the writes go to 8, 9, 0, 1, 2. A src longer than
// dst goes round again and keeps adding.
void AddWrapped(Buffer& dst, const Buffer& src, size_t at, float gain) {
    if (dst.empty()) return;
    size_t n = dst.size();
    size_t j = at % n;
    for (size_t i = 0; i < src.size(); ++i) {
        dst[j] += src[i] * gain;
        if (++j == n) j = 0;
    }
}

float Peak(const Buffer& b) {
    float p = 0;
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

void Normalize(Buffer& b, float peak) {
    float p = Peak(b);
    if (p <= 0) return;
    float g = peak / p;
    for (float& v : b) v *= g;
}

// Slides a window by adding the new square and dropping the one that leaves, so the cost does not
// grow with the window length. Only full windows are compared. Empty or silent input returns -200,
// which LevelTo takes to mean there is nothing to scale.
double WindowRmsDb(const Buffer& b, double window, bool openingOnly, int sampleRate) {
    const size_t n = std::min(b.size(), static_cast<size_t>(window * sampleRate));
    if (n == 0) return -200;
    double sum = 0, loudest = 0;
    for (size_t i = 0; i < (openingOnly ? n : b.size()); ++i) {
        sum += static_cast<double>(b[i]) * b[i];
        if (i >= n) sum -= static_cast<double>(b[i - n]) * b[i - n];
        if (i + 1 >= n) loudest = std::max(loudest, sum);
    }
    return loudest > 0 ? 10.0 * std::log10(loudest / static_cast<double>(n)) : -200;
}

void LevelTo(Buffer& b, double rmsDb, double window, bool openingOnly, float peakCeiling, int sampleRate) {
    const double now = WindowRmsDb(b, window, openingOnly, sampleRate);
    const float p = Peak(b);
    if (now <= -200 || p <= 0) return;
    // The smaller gain wins. Going from -30 to -17.5 dB asks for about 4.2, but a peak of 0.3
    // under a ceiling of 0.891 allows only 2.97.
    const float g = std::min(static_cast<float>(std::pow(10.0, (rmsDb - now) / 20.0)), peakCeiling / p);
    for (float& v : b) v *= g;
}

void FadeIn(Buffer& b, double seconds, int sampleRate) {
    size_t n = std::min(b.size(), Frames(seconds, sampleRate));
    for (size_t i = 0; i < n; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(n);
}

// Mirrors FadeIn from the end: the last sample becomes exactly 0. A fade longer than the buffer is
// cut to its length.
void FadeOut(Buffer& b, double seconds, int sampleRate) {
    size_t n = std::min(b.size(), Frames(seconds, sampleRate));
    for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

std::vector<int16_t> ToPcm16(const Buffer& b) {
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        // Scaling by 32767 keeps +1 inside the 16-bit range; 32768 would not fit.
        float v = std::clamp(b[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

}  // namespace synth
