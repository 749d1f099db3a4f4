/*
 * Builds instruments as closures: each factory captures its settings by value and returns a
 * function that renders one note into a fresh buffer. Held voices turn the note's beats into a
 * gate time and add the release after it, while drums, bell and gong ignore the beats and ring for
 * a length of their own. Oscillators and filters are created inside each call, so notes share no
 * state except the caller's Rng. Voices that use noise or random phases advance it, so changing
 * the order of notes changes their sound.
 */
#include "tools/synth/Instruments.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {
double Held(const Note& n, double beatSeconds) { return n.beats * beatSeconds; }
}  // namespace

Instrument Pluck(double ring, double brightness) {
    return [=](const Note& n, double beatSeconds, int sr, Rng& rng) {
        double hz = MidiToHz(n.pitch);
        // The note rings on for 0.6 of `ring` after its key is released, but not past `ring`
        // itself, when the string has all but died. With ring 2, a 0.5 s note lasts 1.75 s and a 1
        // s note 2.05 s. The extra 0.05 s leaves room for the 0.04 s fade.
        double len = std::min(ring, Held(n, beatSeconds) + 0.6 * ring) + 0.05;
        // Softer notes are also duller: velocity 0.5 uses 80% of the brightness.
        Buffer b = PluckString(hz, len, sr, ring, brightness * (0.6 + 0.4 * n.velocity), rng);
        // A soft body resonance and a short fade so a damped note ends without a click.
        Svf body;
        body.Set(hz * 2.0, 0.7, sr);
        for (float& v : b) v = 0.8f * v + 0.3f * body.Process(v).band;
        FadeOut(b, 0.04, sr);
        // A string's energy is spent at once; lift it to stand level with the held voices.
        for (float& v : b) v *= 3.0f * n.velocity;
        return b;
    };
}

Instrument Pad(double cutoffHz, double detuneCents, Adsr env) {
    return [=](const Note& n, double beatSeconds, int sr, Rng& rng) {
        double gate = Held(n, beatSeconds);
        Buffer b(Frames(env.Length(gate), sr));
        double hz = MidiToHz(n.pitch);
        const double cents = detuneCents / 1200.0;
        // Cents are hundredths of a semitone, 1200 to the octave. A detune of 12 puts the outer
        // voices of a 440 Hz note at about 437 and 443 Hz, and their slow beating widens the
        // sound.
        const double voiceHz[3] = {hz * std::pow(2.0, -cents), hz, hz * std::pow(2.0, cents)};
        // Random phases keep the three saws from starting in step. The braces guarantee evaluation
        // from left to right, so each saw gets the same draw on every run.
        Osc osc[3] = {Osc(Wave::Saw, rng.Unit()), Osc(Wave::Saw, rng.Unit()), Osc(Wave::Saw, rng.Unit())};
        Svf lp;
        lp.Set(cutoffHz, 0.6, sr);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / sr;
            float s = 0;
            for (int k = 0; k < 3; ++k) s += osc[k].Next(voiceHz[k], sr);
            // Dividing by 3 keeps the sum of the saws at the level of one. The buffer is exactly
            // gate plus release long, so the envelope reaches silence as it ends.
            b[i] = lp.Process(s / 3).low * env.At(t, gate) * n.velocity;
        }
        return b;
    };
}

Instrument Bass(double cutoffHz, double snapHz, float drive) {
    return [=](const Note& n, double beatSeconds, int sr, Rng&) {
        // Letting go at 90% separates repeated notes. A 0.5 s note has a 0.45 s gate and a 0.05 s
        // release, so it ends just as the next begins; shorter notes overlap the next slightly.
        double gate = Held(n, beatSeconds) * 0.9;
        Adsr env{0.004, 0.12, 0.75, 0.05};
        Buffer b(Frames(env.Length(gate), sr));
        double hz = MidiToHz(n.pitch);
        Osc saw(Wave::Saw), sub(Wave::Sine);
        Svf lp;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / sr;
            // The cutoff starts snapHz higher at full velocity and falls back with a 0.06 s time
            // constant, giving the attack its bite. It has to be set for each sample to follow
            // that fall.
            lp.Set(cutoffHz + snapHz * n.velocity * Decay(t, 0.06), 1.2, sr);
            // The sine runs an octave below the written pitch and carries the weight, while the
            // saw gives the edge.
            float s = 0.6f * saw.Next(hz, sr) + 0.7f * sub.Next(hz * 0.5, sr);
            float v = lp.Process(s).low;
            // Clipping comes before envelope and velocity, so the amount of distortion does not
            // fade along with the note.
            b[i] = SoftClip(v, drive) * env.At(t, gate) * n.velocity;
        }
        return b;
    };
}

Instrument Flute(double breath) {
    return [=](const Note& n, double beatSeconds, int sr, Rng& rng) {
        double gate = Held(n, beatSeconds);
        Adsr env{0.05, 0.15, 0.8, 0.18};
        Buffer b(Frames(env.Length(gate), sr));
        double hz = MidiToHz(n.pitch);
        Osc tone(Wave::Sine), over(Wave::Sine), lfo(Wave::Sine);
        Svf air;
        air.Set(hz * 2, 2.0, sr);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / sr;
            // No vibrato until 0.25 s, then a linear rise to the full 0.6% (about a tenth of a
            // semitone) at 0.55 s, so short notes stay straight.
            double depth = 0.006 * std::clamp((t - 0.25) / 0.3, 0.0, 1.0);  // vibrato grows on long notes
            double f = hz * (1.0 + depth * lfo.Next(5.2, sr));
            // The overtone follows the same wavering frequency, doubled, so it stays locked to the
            // tone.
            float s = tone.Next(f, sr) + 0.25f * over.Next(2 * f, sr);
            s += static_cast<float>(breath) * air.Process(rng.Bipolar()).band;
            b[i] = s * env.At(t, gate) * n.velocity;
        }
        return b;
    };
}

Instrument Reed(double cutoffHz) {
    return [=](const Note& n, double beatSeconds, int sr, Rng&) {
        double gate = Held(n, beatSeconds);
        Adsr env{0.015, 0.2, 0.6, 0.12};
        Buffer b(Frames(env.Length(gate), sr));
        double hz = MidiToHz(n.pitch);
        Osc a(Wave::Square), c(Wave::Saw), lfo(Wave::Sine);
        // A pulse that is high for 30% of the cycle keeps even harmonics that an equal square wave
        // lacks, which makes the tone more nasal.
        a.pulseWidth = 0.3;
        Svf lp;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / sr;
            double f = hz * (1.0 + 0.004 * lfo.Next(6.0, sr));
            // Velocity scales the cutoff from 0.6 to 1.4 times, and the onset opens it 2.5 times
            // wider. With cutoffHz 1000 and velocity 1 it starts at 3500 Hz and settles at 1400.
            lp.Set(cutoffHz * (0.6 + 0.8 * n.velocity) * (1.0 + 1.5 * Decay(t, 0.08)), 2.0, sr);
            // The saw is 0.3% sharp, so at 440 Hz the two beat a little more than once a second.
            float s = 0.5f * a.Next(f, sr) + 0.5f * c.Next(f * 1.003, sr);
            b[i] = lp.Process(s).low * env.At(t, gate) * n.velocity;
        }
        return b;
    };
}

Instrument Bell(double ring) {
    return [=](const Note& n, double, int sr, Rng&) {
        Buffer b(Frames(ring * 1.5, sr));
        double hz = MidiToHz(n.pitch);
        struct Partial {
            double ratio, gain, life;
        };
        // Beyond the octave the ratios are not whole numbers, which gives the metallic colour.
        // Higher partials are quieter and die sooner.
        const Partial partials[] = {{1.0, 1.0, 1.0}, {2.0, 0.5, 0.6}, {2.76, 0.35, 0.4}, {5.4, 0.2, 0.2}, {8.9, 0.1, 0.1}};
        for (const Partial& p : partials) {
            Osc o(Wave::Sine);
            double f = hz * p.ratio;
            // Partials too close to half the sample rate are dropped, since Osc cannot render them
            // at their true pitch. For pitch 86 the 8.9 partial is about 10450 Hz: it sounds at
            // 44100 but is left out at 22050.
            if (f > 0.45 * sr) continue;
            for (size_t i = 0; i < b.size(); ++i) {
                double t = static_cast<double>(i) / sr;
                // After `ring` seconds the lowest partial is down to e^-3, about 5%. The buffer
                // runs half as long again, to about 1%, before the fade closes it.
                b[i] += static_cast<float>(p.gain) * o.Next(f, sr) * Decay(t, ring * p.life / 3.0);
            }
        }
        FadeIn(b, 0.002, sr);
        FadeOut(b, 0.05, sr);
        for (float& v : b) v *= 0.5f * n.velocity;
        return b;
    };
}

Instrument Taiko(double hz) {
    return [=](const Note& n, double, int sr, Rng& rng) {
        Buffer b(Frames(0.6, sr));
        Osc body(Wave::Sine);
        Svf skin;
        skin.Set(hz * 4, 1.0, sr);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / sr;
            // The pitch starts at 2.2 times hz and drops to it within a few hundredths of a
            // second, as a struck skin does.
            double f = hz * (1.0 + 1.2 * Decay(t, 0.025));
            float s = body.Next(f, sr) * Decay(t, 0.22);
            s += 0.5f * skin.Process(rng.Bipolar()).band * Decay(t, 0.03);
            b[i] = SoftClip(s, 1.5f) * n.velocity;
        }
        FadeIn(b, 0.001, sr);
        FadeOut(b, 0.05, sr);
        return b;
    };
}

Instrument Snare(double toneHz) {
    return [=](const Note& n, double, int sr, Rng& rng) {
        Buffer b(Frames(0.3, sr));
        Osc tone(Wave::Triangle);
        Svf hp;
        hp.Set(1800, 0.7, sr);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / sr;
            float s = 0.5f * tone.Next(toneHz * (1.0 + 0.5 * Decay(t, 0.01)), sr) * Decay(t, 0.04);
            // The noise outlasts the tone (0.07 against 0.04 s), so the hit begins with a knock
            // and ends as a rattle.
            s += 0.8f * hp.Process(rng.Bipolar()).high * Decay(t, 0.07);
            b[i] = s * n.velocity;
        }
        // The triangle starts at its lowest point, not at zero, so without this fade the drum
        // would open with a jump.
        FadeIn(b, 0.001, sr);
        FadeOut(b, 0.03, sr);
        return b;
    };
}

Instrument HiHat(double decaySeconds) {
    return [=](const Note& n, double, int sr, Rng& rng) {
        // Five time constants take the noise below 1% of its start, so the closing fade has little
        // left to cut. A decay of 0.03 s gives 0.15 s.
        Buffer b(Frames(decaySeconds * 5, sr));
        Svf hp;
        hp.Set(6000, 1.0, sr);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / sr;
            b[i] = hp.Process(rng.Bipolar()).high * Decay(t, decaySeconds) * n.velocity;
        }
        FadeOut(b, 0.01, sr);
        return b;
    };
}

Instrument Gong(double hz, double ring) {
    return [=](const Note& n, double, int sr, Rng& rng) {
        Buffer b(Frames(ring, sr));
        const double ratios[] = {1.0, 1.47, 2.09, 2.56, 3.14, 4.2};
        Osc o[6] = {Osc(Wave::Sine), Osc(Wave::Sine), Osc(Wave::Sine), Osc(Wave::Sine), Osc(Wave::Sine), Osc(Wave::Sine)};
        Svf wash;
        wash.Set(1500, 0.8, sr);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / sr;
            float s = 0;
            for (int k = 0; k < 6; ++k) {
                // Upper partials bloom a little after the strike, as on a real gong.
                double bloom = 1.0 - 0.7 * Decay(t, 0.05 + 0.05 * k);
                // Partial k is weaker by 1 / (1 + 0.6k) and decays with ring / (2 + k), so the
                // sound darkens as it rings. The pitch starts 0.2% sharp and relaxes.
                s += o[k].Next(hz * ratios[k] * (1.0 + 0.002 * Decay(t, 0.3)), sr) * static_cast<float>(bloom / (1 + k * 0.6)) *
                     Decay(t, ring / (2.0 + k));
            }
            s += 0.4f * wash.Process(rng.Bipolar()).band * Decay(t, ring / 6);
            b[i] = 0.4f * s * n.velocity;
        }
        FadeIn(b, 0.002, sr);
        // At the end of the buffer the lowest partial still has about 13% of its level, so this
        // fade is what prevents a click.
        FadeOut(b, 0.1, sr);
        return b;
    };
}

Instrument Rim() {
    return [](const Note& n, double, int sr, Rng&) {
        Buffer b(Frames(0.08, sr));
        Osc a(Wave::Sine), c(Wave::Sine);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / sr;
            // Two unrelated high tones with a 0.012 s decay make a dry click. The note's pitch is
            // ignored; only velocity matters.
            b[i] = (0.7f * a.Next(1250, sr) + 0.4f * c.Next(2900, sr)) * Decay(t, 0.012) * n.velocity;
        }
        FadeIn(b, 0.0005, sr);
        FadeOut(b, 0.01, sr);
        return b;
    };
}

}  // namespace synth
