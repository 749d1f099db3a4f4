#pragma once
// Building blocks of the sound generator: a seeded noise source, oscillators, envelopes, simple
// filters, a plucked string and buffer helpers. Everything works on float samples in -1..1 at a
// sample rate given by the caller, and is deterministic: the same seed gives the same sound.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace synth {

using Buffer = std::vector<float>;

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;

// Stops the generator with a message when `ok` is false. Recipes are ours, so a bad one is a
// mistake to fix, not a case to handle; unlike assert it also holds in release builds.
void Require(bool ok, const char* what);

// Hz of a MIDI note number (69 = A4 = 440 Hz); fractions bend between notes.
double MidiToHz(double note);
// Samples in `seconds` at `sampleRate`, rounded to the nearest whole sample.
size_t Frames(double seconds, int sampleRate);

// Our own generator (PCG32), so the noise is the same with every compiler and library.
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint32_t NextU32();
    // Uniform in [0, 1).
    float Unit();
    // Uniform in [-1, 1).
    float Bipolar();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
};

enum class Wave { Sine, Triangle, Saw, Square };

// A phase-accumulating oscillator; the frequency may change every sample (glides, vibrato).
// Saw and square are band-limited with polyBLEP so high notes do not alias.
class Osc {
public:
    explicit Osc(Wave wave, double phase = 0) : wave_(wave), phase_(phase) {}
    // Next sample at `hz`.
    float Next(double hz, int sampleRate);
    double pulseWidth = 0.5;  // square only: share of the cycle spent high

private:
    Wave wave_;
    double phase_;  // 0..1
};

// Attack, decay, sustain, release, in seconds (sustain a level 0..1). Stateless: the value at
// time `t` of a note whose key is held for `gate` seconds.
struct Adsr {
    double attack = 0.01, decay = 0.1, sustain = 0.7, release = 0.2;
    float At(double t, double gate) const;
    // Seconds until the note is silent.
    double Length(double gate) const { return gate + release; }
};

// Exponential fall from 1, e^(-t/tau); 0 before t = 0.
float Decay(double t, double tau);

// Piecewise-linear curve through (time, value) points; holds the end values outside them.
class Curve {
public:
    Curve(std::initializer_list<std::pair<double, double>> points);
    double At(double t) const;

private:
    std::vector<std::pair<double, double>> points_;
};

// One-pole smoothing filter: a gentle 6 dB/octave low or high pass.
class OnePole {
public:
    void SetCutoff(double hz, int sampleRate);
    float Lowpass(float x);
    float Highpass(float x) { return x - Lowpass(x); }

private:
    float a_ = 1, z_ = 0;
};

// State-variable filter (trapezoidal, stays stable while the cutoff sweeps): low, band and high
// pass outputs of one 12 dB/octave stage.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    // `q` 0.5 (soft) .. 20 (ringing). Cutoffs are kept below the Nyquist limit.
    void Set(double hz, double q, int sampleRate);
    Out Process(float x);

private:
    float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
    float ic1_ = 0, ic2_ = 0;
};

// A plucked string (Karplus-Strong with a fractional delay, so high notes stay in tune).
// `ring`: seconds until the string has fallen by 60 dB; `brightness` 0..1 of the pluck's noise.
Buffer PluckString(double hz, double seconds, int sampleRate, double ring, double brightness, Rng& rng);

// tanh saturation normalised so that 1 stays 1; `drive` > 0, more is dirtier.
float SoftClip(float x, float drive);

// Adds `src` × gain into `dst` from `at`; what falls past the end of `dst` is dropped.
void AddAt(Buffer& dst, const Buffer& src, size_t at, float gain = 1);
// The same, but what falls past the end wraps around to the start (loops).
void AddWrapped(Buffer& dst, const Buffer& src, size_t at, float gain = 1);
// Largest absolute sample.
float Peak(const Buffer& b);
// Scales so that the peak is `peak` (silence stays silent).
void Normalize(Buffer& b, float peak);
// Root-mean-square level of the loudest `window` seconds (of the whole buffer if shorter), in dB
// below full scale; with `openingOnly`, of the first `window` seconds.
double WindowRmsDb(const Buffer& b, double window, bool openingOnly, int sampleRate);
// Scales the buffer so that WindowRmsDb gives `rmsDb`, but never lets its peak pass
// `peakCeiling` (a sound too spiky for that loudness comes out quieter).
void LevelTo(Buffer& b, double rmsDb, double window, bool openingOnly, float peakCeiling, int sampleRate);
// Linear fades over the first / last `seconds` (short fades keep the ends click-free).
void FadeIn(Buffer& b, double seconds, int sampleRate);
void FadeOut(Buffer& b, double seconds, int sampleRate);
// 16-bit samples, rounded and clamped.
std::vector<int16_t> ToPcm16(const Buffer& b);

}  // namespace synth
