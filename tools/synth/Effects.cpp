#include "tools/synth/Effects.h"

#include <cmath>

#include "tools/synth/Instruments.h"

namespace synth {

namespace {

double Seconds(size_t i, int sr) { return static_cast<double>(i) / sr; }

// Band-passed noise whose centre (Hz) and level follow curves over time; added from `at` s.
// Two band stages, so the band's skirts fall fast and the sound keeps its register.
void NoiseSweep(Buffer& b, int sr, Rng& rng, double at, double length, const Curve& hz, double q, const Curve& level) {
    Svf f1, f2;
    size_t start = Frames(at, sr), n = Frames(length, sr);
    for (size_t i = 0; i < n && start + i < b.size(); ++i) {
        double t = Seconds(i, sr);
        f1.Set(hz.At(t), q, sr);
        f2.Set(hz.At(t), q, sr);
        float v = f2.Process(f1.Process(rng.Bipolar()).band / static_cast<float>(q)).band / static_cast<float>(q);
        b[start + i] += v * static_cast<float>(level.At(t));
    }
}

// A blow on something heavy: a sine that drops from `fromHz` to `toHz`, with a burst of
// low-passed noise for the contact.
void Thud(Buffer& b, int sr, Rng& rng, double at, double fromHz, double toHz, double ring, float gain) {
    Osc body(Wave::Sine);
    Svf dirt;
    dirt.Set(toHz * 6, 0.7, sr);
    size_t start = Frames(at, sr), n = Frames(ring * 6, sr);
    for (size_t i = 0; i < n && start + i < b.size(); ++i) {
        double t = Seconds(i, sr);
        double f = toHz + (fromHz - toHz) * Decay(t, 0.035);
        float s = body.Next(f, sr) * Decay(t, ring);
        s += 1.2f * dirt.Process(rng.Bipolar()).low * Decay(t, 0.025);
        b[start + i] += SoftClip(s * 1.6f, 2.0f) * gain * std::min(1.0f, static_cast<float>(t / 0.0015));
    }
}

// A foot on the ground: a short knock of filtered noise over a small low body.
void Step(Buffer& b, int sr, Rng& rng, double at, double hz, float gain) {
    Svf f1, f2;
    f1.Set(hz, 2.0, sr);
    f2.Set(hz, 2.0, sr);
    Osc body(Wave::Sine);
    size_t start = Frames(at, sr), n = Frames(0.06, sr);
    for (size_t i = 0; i < n && start + i < b.size(); ++i) {
        double t = Seconds(i, sr);
        float knock = f2.Process(f1.Process(rng.Bipolar()).band * 0.5f).band * 0.5f;
        float s = 5.0f * knock * Decay(t, 0.012);
        s += 0.35f * body.Next(hz * 0.22, sr) * Decay(t, 0.015);
        b[start + i] += s * gain * std::min(1.0f, static_cast<float>(t / 0.0008));
    }
}

// A bow releasing: the string's twang at `hz` and the snap of its release.
void Twang(Buffer& b, int sr, Rng& rng, double hz, double ring, float gain) {
    Buffer string = PluckString(hz, ring * 1.5, sr, ring, 0.9, rng);
    // Bend down slightly as the limbs spring back: read the string a little faster at first.
    Buffer bent(string.size(), 0.0f);
    double pos = 0;
    for (size_t i = 0; i < bent.size() && pos + 1 < static_cast<double>(string.size()); ++i) {
        auto k = static_cast<size_t>(pos);
        float frac = static_cast<float>(pos - static_cast<double>(k));
        bent[i] = string[k] + (string[k + 1] - string[k]) * frac;
        pos += 1.0 + 0.06 * Decay(Seconds(i, sr), 0.03);
    }
    FadeOut(bent, 0.03, sr);
    AddAt(b, bent, 0, gain);
    Svf snap;
    snap.Set(2500, 1.0, sr);
    for (size_t i = 0; i < Frames(0.01, sr); ++i) b[i] += 0.6f * gain * snap.Process(rng.Bipolar()).band * Decay(Seconds(i, sr), 0.002);
}

// The monster's grunt as it heaves a blow: a rough voiced tone that falls in pitch, through two
// vowel formants ("hrah"), on at once so that the blow is known from its first moment.
void Grunt(Buffer& b, int sr, Rng& rng, double at, double length, double hz, float gain) {
    Osc voice(Wave::Saw);
    Svf low, high;
    low.Set(560, 3.0, sr);
    high.Set(1150, 4.0, sr);
    OnePole jitter;
    jitter.SetCutoff(35, sr);
    size_t start = Frames(at, sr), n = Frames(length, sr);
    for (size_t i = 0; i < n && start + i < b.size(); ++i) {
        double t = Seconds(i, sr);
        double f = hz * (1.25 - 0.35 * t / length) * (1.0 + 0.06 * jitter.Lowpass(rng.Bipolar()));
        float s = voice.Next(f, sr);
        float v = low.Process(s).band + 0.7f * high.Process(s).band;
        float env = std::min(1.0f, static_cast<float>(t / 0.004)) * static_cast<float>(Curve{{0, 1}, {length * 0.5, 0.7}, {length, 0}}.At(t));
        b[start + i] += SoftClip(v * 1.5f, 1.8f) * env * gain;
    }
}

// A whistling arrow: a narrow noise band and a thin tone that glide down (it flies away).
void Whistle(Buffer& b, int sr, Rng& rng, double at, double length, double fromHz, double toHz, float gain) {
    Curve level{{0, 0}, {length * 0.3, 1}, {length * 0.6, 0.8}, {length, 0}};
    Curve hz{{0, fromHz}, {length, toHz}};
    NoiseSweep(b, sr, rng, at, length, hz, 3.0, Curve{{0, 0}, {length * 0.3, 1.2 * gain}, {length * 0.6, 1.0 * gain}, {length, 0}});
    Osc tone(Wave::Sine), flutter(Wave::Sine);
    size_t start = Frames(at, sr), n = Frames(length, sr);
    for (size_t i = 0; i < n && start + i < b.size(); ++i) {
        double t = Seconds(i, sr);
        float wobble = 1.0f - 0.2f * (0.5f + 0.5f * flutter.Next(28, sr));  // fletching flutter
        b[start + i] += 0.2f * gain * tone.Next(hz.At(t), sr) * static_cast<float>(level.At(t)) * wobble;
    }
}

// How loud each kind of effect is, in dB RMS below full scale: a cue over its first 0.3 s
// (what the player hears of it before answering), a longer moment over its loudest 0.3 s. The
// monster's three cues share one level, so none of them stands out by loudness alone and each
// is heard over the music; the hero's own sounds sit a little under them, the moments of the
// match (the start, the roar, the death) a little over. No file peaks above -1 dBFS.
struct Loudness {
    double db;
    bool opening;  // measured over the first 0.3 s, not the loudest
};
constexpr Loudness kMonsterCue{-17.5, true};
constexpr Loudness kHeroCue{-19.5, true};
constexpr Loudness kMoment{-16.0, false};
constexpr double kLevelWindow = 0.3;
constexpr float kFileCeiling = 0.891f;  // -1 dBFS

// Finishes an effect: click-free ends and its kind's loudness.
Buffer Finish(Buffer b, int sr, Loudness loudness) {
    FadeIn(b, 0.0005, sr);
    FadeOut(b, 0.015, sr);
    LevelTo(b, loudness.db, kLevelWindow, loudness.opening, kFileCeiling, sr);
    return b;
}

}  // namespace

Buffer MonsterArrow(int sr) {
    Rng rng(101);
    Buffer b(Frames(0.52, sr), 0.0f);
    Twang(b, sr, rng, 98.0, 0.2, 1.0f);
    Whistle(b, sr, rng, 0.03, 0.48, 3600, 2300, 0.8f);
    return Finish(b, sr, kMonsterCue);
}

Buffer MonsterAttack(int sr) {
    Rng rng(202);
    Buffer b(Frames(0.56, sr), 0.0f);
    // The wind-up: a low, wide rush of air that grows until the blow lands at 0.24 s.
    // The grunt carries the strike's first moments as loudly as the other cues' openings; the
    // blow stays its loudest moment without outweighing them over the first 0.3 s.
    Grunt(b, sr, rng, 0.0, 0.16, 92, 1.0f);
    Curve swell{{0, 0}, {0.12, 0.25}, {0.21, 0.8}, {0.24, 1.0}, {0.25, 0}};
    NoiseSweep(b, sr, rng, 0.0, 0.25, Curve{{0, 180}, {0.24, 520}}, 0.8,
               Curve{{0, 0}, {0.12, 0.35}, {0.21, 1.1}, {0.24, 1.4}, {0.25, 0}});
    Osc air(Wave::Triangle);
    for (size_t i = 0; i < Frames(0.25, sr); ++i) {
        double t = Seconds(i, sr);
        b[i] += 0.08f * air.Next(80 + 300 * t, sr) * static_cast<float>(swell.At(t));
    }
    Thud(b, sr, rng, 0.24, 140, 42, 0.2, 0.65f);
    Thud(b, sr, rng, 0.245, 260, 90, 0.03, 0.2f);  // the ground gives a harder crack
    return Finish(b, sr, kMonsterCue);
}

Buffer MonsterDodge(int sr) {
    Rng rng(303);
    Buffer b(Frames(0.42, sr), 0.0f);
    Step(b, sr, rng, 0.000, 900, 1.0f);
    Step(b, sr, rng, 0.075, 1050, 0.8f);
    Step(b, sr, rng, 0.150, 820, 0.95f);
    NoiseSweep(b, sr, rng, 0.15, 0.27, Curve{{0, 500}, {0.27, 1700}}, 1.3, Curve{{0, 0}, {0.12, 1.3}, {0.27, 0}});
    return Finish(b, sr, kMonsterCue);
}

Buffer HeroArrow(int sr) {
    Rng rng(111);
    Buffer b(Frames(0.36, sr), 0.0f);
    Twang(b, sr, rng, 196.0, 0.1, 0.6f);
    Whistle(b, sr, rng, 0.02, 0.32, 4800, 3600, 0.8f);
    return Finish(b, sr, kHeroCue);
}

Buffer HeroAttack(int sr) {
    Rng rng(222);
    Buffer b(Frames(0.34, sr), 0.0f);
    // A quick blade swish, then a light ring of steel.
    NoiseSweep(b, sr, rng, 0.0, 0.12, Curve{{0, 1500}, {0.11, 5200}}, 1.5, Curve{{0, 0}, {0.08, 0.8}, {0.12, 0}});
    Osc p[3] = {Osc(Wave::Sine), Osc(Wave::Sine), Osc(Wave::Sine)};
    const double hz[3] = {2150, 3410, 5230};
    size_t start = Frames(0.1, sr);
    for (size_t i = start; i < b.size(); ++i) {
        double t = Seconds(i - start, sr);
        float s = 0;
        for (int k = 0; k < 3; ++k) s += p[k].Next(hz[k], sr) * Decay(t, 0.08 / (1 + k)) / static_cast<float>(1 + k);
        b[i] += 0.25f * s * std::min(1.0f, static_cast<float>(t / 0.002));
    }
    return Finish(b, sr, kHeroCue);
}

Buffer HeroDodge(int sr) {
    Rng rng(333);
    Buffer b(Frames(0.3, sr), 0.0f);
    Step(b, sr, rng, 0.0, 1600, 0.7f);
    NoiseSweep(b, sr, rng, 0.03, 0.25, Curve{{0, 1200}, {0.25, 4200}}, 1.4, Curve{{0, 0}, {0.1, 0.55}, {0.25, 0}});
    return Finish(b, sr, kHeroCue);
}

Buffer StartFlourish(int sr) {
    Rng rng(404);
    Buffer b(Frames(1.3, sr), 0.0f);
    // D major, rising: D5 F#5 A5 D6, the top note loudest.
    Instrument bell = Bell(1.0);
    const int pitches[] = {74, 78, 81, 86};
    for (int k = 0; k < 4; ++k) {
        Note n;
        n.pitch = pitches[k];
        n.velocity = k == 3 ? 1.0f : 0.7f;
        AddAt(b, bell(n, 1.0, sr, rng), Frames(0.07 * k, sr));
    }
    // A bright shimmer rising under the last note.
    NoiseSweep(b, sr, rng, 0.15, 0.6, Curve{{0, 3000}, {0.6, 8000}}, 3.0, Curve{{0, 0}, {0.2, 0.08}, {0.6, 0}});
    return Finish(b, sr, kMoment);
}

Buffer MonsterRoar(int sr) {
    Rng rng(505);
    double len = 2.2;
    Buffer b(Frames(len, sr), 0.0f);
    Curve pitch{{0, 52}, {1.5, 92}, {2.2, 70}};
    Curve open{{0, 280}, {1.4, 2400}, {2.2, 500}};
    Curve level{{0, 0}, {0.35, 0.45}, {1.45, 1.0}, {2.2, 0}};
    Osc saw[3] = {Osc(Wave::Saw, 0.0), Osc(Wave::Saw, 0.33), Osc(Wave::Saw, 0.66)};
    const double detune[3] = {0.993, 1.0, 1.008};
    Svf throat, rasp;
    rasp.Set(900, 1.0, sr);
    OnePole jitter;
    jitter.SetCutoff(40, sr);
    Osc rumble(Wave::Sine);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = Seconds(i, sr);
        // Slow random wobble of pitch and level gives the growl its living, uneven texture.
        float j = jitter.Lowpass(rng.Bipolar());
        double f = pitch.At(t) * (1.0 + 0.25 * j);
        float s = 0;
        for (int k = 0; k < 3; ++k) s += saw[k].Next(f * detune[k], sr);
        throat.Set(open.At(t), 3.0, sr);
        float v = throat.Process(s / 3).low * (1.0f + 3.0f * j);
        v += 0.25f * rasp.Process(rng.Bipolar()).band * static_cast<float>(level.At(t));
        v = SoftClip(v * 2.0f, 2.5f);
        v += 0.5f * rumble.Next(38 + 10 * t, sr) * static_cast<float>(std::min(1.0, t / 0.8));
        b[i] = v * static_cast<float>(level.At(t));
    }
    return Finish(b, sr, kMoment);
}

Buffer MonsterDeath(int sr) {
    Rng rng(606);
    double len = 1.9;
    Buffer b(Frames(len, sr), 0.0f);
    Curve pitch{{0, 120}, {1.2, 38}};
    Curve open{{0, 1800}, {1.2, 220}};
    Curve level{{0, 0}, {0.08, 1.0}, {0.9, 0.6}, {1.25, 0}};
    Osc saw[2] = {Osc(Wave::Saw, 0.0), Osc(Wave::Saw, 0.5)};
    Svf throat;
    OnePole jitter;
    jitter.SetCutoff(18, sr);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = Seconds(i, sr);
        float j = jitter.Lowpass(rng.Bipolar());
        double f = pitch.At(t) * (1.0 + 0.35 * j);
        float s = saw[0].Next(f, sr) + saw[1].Next(f * 1.012, sr);
        throat.Set(open.At(t), 2.5, sr);
        float v = SoftClip(throat.Process(s * 0.5f).low * 2.0f, 2.0f);
        b[i] = v * static_cast<float>(level.At(t));
    }
    // The body hits the ground, and dust settles.
    Thud(b, sr, rng, 1.2, 110, 34, 0.16, 1.1f);
    NoiseSweep(b, sr, rng, 1.21, 0.65, Curve{{0, 600}, {0.65, 250}}, 0.8, Curve{{0, 0.35}, {0.65, 0}});
    return Finish(b, sr, kMoment);
}

}  // namespace synth
