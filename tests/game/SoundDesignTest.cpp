// The generated sounds, measured. In the boss phase the player tells the monster's three
// actions apart by ear, so their sounds must differ plainly in rhythm, register and timbre; the
// music loops must play round without a click. These tests read the WAV masters the build made
// (the game plays the music from their Ogg Vorbis encoding).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

const std::filesystem::path SoundDir = DUEL_BINARY_DIR "/SoundMasters";

const char* const Music[] = {"bgm_zhandou", "bgm_zhandou_1", "bgm_zhandou_2"};
const char* const Effects[] = {"Start",           "Monster_Plus",     "Monster_Death",  "Hero_1_Arrow",
                               "Hero_1_Attack",   "Hero_1_Dodge",     "Monster_1_Arrow", "Monster_1_Attack",
                               "Monster_1_Dodge"};

std::shared_ptr<AudioClip> Load(const std::string& name) { return LoadWav(SoundDir / (name + ".wav")); }

std::vector<double> Normalised(const AudioClip& clip) {
    std::vector<double> x(clip.Frames());
    for (size_t i = 0; i < x.size(); ++i) x[i] = clip.Sample(i) / 32768.0;
    return x;
}

// What the ear uses to tell short sounds apart.
struct Measures {
    double length = 0;    // seconds
    int onsets = 0;       // sharp rises of loudness (hits, steps, plucks)
    double attack = 0;    // seconds from 10% to 90% of the loudest moment
    double peakTime = 0;  // seconds from the start to the loudest moment
    double centroid = 0;  // Hz, the spectrum's centre of mass: low = dark, high = bright
};

constexpr double Window = 0.010, Hop = 0.005;  // loudness envelope, seconds

std::vector<double> Loudness(const std::vector<double>& x, int rate) {
    auto win = static_cast<size_t>(Window * rate), hop = static_cast<size_t>(Hop * rate);
    std::vector<double> env;
    for (size_t start = 0; start + win <= x.size(); start += hop) {
        double sum = 0;
        for (size_t i = start; i < start + win; ++i) sum += x[i] * x[i];
        env.push_back(std::sqrt(sum / static_cast<double>(win)));
    }
    return env;
}

// Mean magnitude spectrum of Hann-windowed frames, by a plain DFT; its centre of mass in Hz.
double SpectralCentroid(const std::vector<double>& x, int rate) {
    constexpr size_t N = 1024;
    std::vector<double> cosT(N), sinT(N), hann(N);
    for (size_t i = 0; i < N; ++i) {
        double a = 2 * std::numbers::pi * static_cast<double>(i) / N;
        cosT[i] = std::cos(a);
        sinT[i] = std::sin(a);
        hann[i] = 0.5 - 0.5 * std::cos(a);
    }
    std::vector<double> mag(N / 2, 0.0), frame(N);
    for (size_t start = 0; start + N <= x.size(); start += N / 2) {
        for (size_t i = 0; i < N; ++i) frame[i] = x[start + i] * hann[i];
        for (size_t k = 1; k < N / 2; ++k) {
            double re = 0, im = 0;
            for (size_t i = 0, idx = 0; i < N; ++i, idx = (idx + k) & (N - 1)) {
                re += frame[i] * cosT[idx];
                im -= frame[i] * sinT[idx];
            }
            mag[k] += std::hypot(re, im);
        }
    }
    double weighted = 0, total = 0;
    for (size_t k = 1; k < N / 2; ++k) {
        weighted += mag[k] * static_cast<double>(k) * rate / N;
        total += mag[k];
    }
    return total > 0 ? weighted / total : 0;
}

Measures Measure(const AudioClip& clip) {
    std::vector<double> x = Normalised(clip);
    int rate = clip.SampleRate();
    std::vector<double> env = Loudness(x, rate);
    Measures m;
    m.length = clip.Length();
    if (env.empty()) return m;
    size_t peakAt = static_cast<size_t>(std::max_element(env.begin(), env.end()) - env.begin());
    double peak = env[peakAt];
    m.peakTime = static_cast<double>(peakAt) * Hop + Window / 2;

    size_t from = 0, to = 0;
    while (env[from] < 0.1 * peak) ++from;
    while (env[to] < 0.9 * peak) ++to;
    m.attack = static_cast<double>(to - from) * Hop;

    // An onset: loudness at least doubles within 10 ms and reaches a quarter of the peak (a
    // quieter rise is heard as texture, not as a beat); the next one counts 50 ms later at the
    // earliest.
    const double floor = 0.01 * peak;
    const size_t back = 2, refractory = 10;
    size_t last = 0;
    bool any = false;
    for (size_t i = 0; i < env.size(); ++i) {
        double before = i >= back ? std::max(env[i - back], floor) : floor;
        if (env[i] >= 0.25 * peak && env[i] > 2.0 * before && (!any || i - last >= refractory)) {
            ++m.onsets;
            last = i;
            any = true;
        }
    }
    m.centroid = SpectralCentroid(x, rate);
    return m;
}

// The measures on which two sounds differ by a margin nobody can miss, by name.
std::vector<std::string> ClearDifferences(const Measures& a, const Measures& b) {
    std::vector<std::string> out;
    if (std::abs(a.onsets - b.onsets) >= 2) out.push_back("onsets");
    if (std::max(a.centroid, b.centroid) >= 1.6 * std::min(a.centroid, b.centroid)) out.push_back("centroid");
    if (std::abs(a.peakTime - b.peakTime) >= 0.1) out.push_back("peak time");
    if (std::abs(a.attack - b.attack) >= 0.04 && std::max(a.attack, b.attack) >= 4 * std::min(a.attack, b.attack))
        out.push_back("attack");
    return out;
}

std::string Describe(const char* name, const Measures& m) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%-17s length %.3f s, onsets %d, attack %.3f s, peak at %.3f s, centroid %.0f Hz",
                  name, m.length, m.onsets, m.attack, m.peakTime, m.centroid);
    return buf;
}

// RMS in dB below full scale of the first 0.3 s (`opening`) or of the loudest 0.3 s.
double RmsDb(const std::vector<double>& x, int rate, bool opening) {
    const size_t n = std::min(x.size(), static_cast<size_t>(0.3 * rate));
    double sum = 0, loudest = 0;
    for (size_t i = 0; i < (opening ? n : x.size()); ++i) {
        sum += x[i] * x[i];
        if (i >= n) sum -= x[i - n] * x[i - n];
        if (i + 1 >= n) loudest = std::max(loudest, sum);
    }
    return 10 * std::log10(loudest / static_cast<double>(n) + 1e-12);
}

}  // namespace

using SoundDesignTest = EngineTest;

// The monster's three cues are equally loud where the player listens (their first 0.3 s), so
// that none is told by loudness alone and none drowns the others; the hero's own sounds are no
// louder than them.
TEST_F(SoundDesignTest, EffectsAreLevelled) {
    const char* monster[] = {"Monster_1_Arrow", "Monster_1_Attack", "Monster_1_Dodge"};
    const char* hero[] = {"Hero_1_Arrow", "Hero_1_Attack", "Hero_1_Dodge"};
    double lo = 0, hi = -200;
    for (const char* name : monster) {
        auto clip = Load(name);
        ASSERT_TRUE(clip) << name;
        const double db = RmsDb(Normalised(*clip), clip->SampleRate(), true);
        lo = std::min(lo, db);
        hi = std::max(hi, db);
    }
    EXPECT_LE(hi - lo, 3.0) << "the monster's cues differ in loudness";
    for (const char* name : hero) {
        auto clip = Load(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_LE(RmsDb(Normalised(*clip), clip->SampleRate(), true), hi + 0.5) << name << " louder than the monster's cues";
    }
}

TEST_F(SoundDesignTest, EveryNamedSoundExistsAndDecodes) {
    LogCapture log;
    uintmax_t bytes = 0;
    auto check = [&](const char* name, bool loop) {
        SCOPED_TRACE(name);
        std::filesystem::path file = SoundDir / (std::string(name) + ".wav");
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        bytes += std::filesystem::file_size(file);
        auto clip = Load(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_TRUE(clip->SampleRate() == 22050 || clip->SampleRate() == 44100) << clip->SampleRate();
        std::vector<double> x = Normalised(*clip);
        ASSERT_FALSE(x.empty());
        double peak = 0;
        for (double v : x) peak = std::max(peak, std::abs(v));
        EXPECT_GT(RmsDb(x, clip->SampleRate(), false), -24) << "too quiet to hear over the music";
        EXPECT_LT(peak, 0.891) << "above -1 dBFS: no headroom left for the mix";
        if (!loop) {
            // A one-shot starts and ends at rest, or it clicks when it begins or stops.
            EXPECT_LT(std::abs(x.front()), 0.01);
            EXPECT_LT(std::abs(x.back()), 0.01);
        }
    };
    for (const char* name : Music) check(name, true);
    for (const char* name : Effects) check(name, false);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_LT(bytes, 8u * 1024 * 1024) << "the sounds should stay small";
}

TEST_F(SoundDesignTest, MonsterActionsAreToldApartByEar) {
    const char* names[3] = {"Monster_1_Arrow", "Monster_1_Attack", "Monster_1_Dodge"};
    Measures m[3];
    for (int i = 0; i < 3; ++i) {
        auto clip = Load(names[i]);
        ASSERT_TRUE(clip) << names[i];
        m[i] = Measure(*clip);
        std::printf("  %s\n", Describe(names[i], m[i]).c_str());
        EXPECT_LT(m[i].length, 0.6) << names[i] << " must be over before the next action can start";
    }
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            std::vector<std::string> diff = ClearDifferences(m[i], m[j]);
            std::string list;
            for (const auto& d : diff) list += " " + d;
            EXPECT_GE(diff.size(), 2u) << names[i] << " and " << names[j] << " differ clearly only in:" << list << "\n"
                                       << Describe(names[i], m[i]) << "\n"
                                       << Describe(names[j], m[j]);
        }
    // The characters the players learn: the arrow is the brightest and hits once, the attack
    // is the darkest and peaks late, the dodge patters.
    EXPECT_GT(m[0].centroid, m[2].centroid);
    EXPECT_LT(m[1].centroid, m[2].centroid);
    EXPECT_GT(m[1].peakTime, m[0].peakTime);
    EXPECT_EQ(m[0].onsets, 1);
    EXPECT_GE(m[2].onsets, 3);
}

TEST_F(SoundDesignTest, MusicLoopsHaveTheirLengthAndASeamlessJoin) {
    for (const char* name : Music) {
        SCOPED_TRACE(name);
        auto clip = Load(name);
        ASSERT_TRUE(clip);
        EXPECT_GE(clip->Length(), 15.0f);
        EXPECT_LE(clip->Length(), 40.0f);
        std::vector<double> x = Normalised(*clip);
        size_t n = x.size();
        ASSERT_GT(n, 1000u);

        // Played round, the last sample is followed by the first. A click is a jump (or a bend
        // in the slope) at the join that the music on either side of it does not have; a note
        // that starts on the downbeat may move as fast at the join as it does just after it.
        auto at = [&](long i) { return x[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))]; };
        auto step = [&](long i) { return std::abs(at(i + 1) - at(i)); };
        auto bend = [&](long i) { return std::abs(at(i + 1) - 2 * at(i) + at(i - 1)); };
        const long seam = static_cast<long>(n) - 1;  // from here to sample 0
        const long near = clip->SampleRate() / 250;  // 4 ms either side
        double stepAround = 0, bendAround = 0;
        for (long d = 2; d <= near; ++d) {
            stepAround = std::max({stepAround, step(seam - d), step(seam + d)});
            bendAround = std::max({bendAround, bend(seam - d), bend(seam + d)});
        }
        double seamStep = std::max(step(seam), step(seam - 1));
        double seamBend = std::max(bend(seam), bend(seam + 1));
        EXPECT_LE(seamStep, 1.5 * stepAround + 0.002) << "click at the loop point";
        EXPECT_LE(seamBend, 1.5 * bendAround + 0.002) << "kink at the loop point";

        // Nor may the loop fade out and in around the join: that is a hole, if not a click.
        auto rms = [&](size_t from, size_t count) {
            double s = 0;
            for (size_t i = 0; i < count; ++i) s += x[(from + i) % n] * x[(from + i) % n];
            return std::sqrt(s / static_cast<double>(count));
        };
        size_t tenth = static_cast<size_t>(clip->SampleRate()) / 10;
        double whole = rms(0, n);
        EXPECT_GT(rms(n - tenth, tenth), 0.25 * whole) << "the end fades out";
        EXPECT_GT(rms(0, tenth), 0.25 * whole) << "the start fades in";
    }
}
