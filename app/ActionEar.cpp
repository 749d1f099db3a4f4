#include "app/ActionEar.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavDecoder.h"
#include "engine/resources/Resources.h"

namespace {

constexpr int Hop = BandSpectrum::Hop;
constexpr int Bands = BandSpectrum::Bands;

// What an explanation is charged for one band of one frame: `heard` and `expected` in dB.
float Cost(float heard, float expected) {
    constexpr float kCap = 20, kOtherSounds = 0.25f;
    const float d = heard - expected;
    return d < 0 ? std::min(-d, kCap) : kOtherSounds * std::min(d, kCap);
}

// Clips longer than this are music, not the sound of something happening.
constexpr float kLongestEffect = 3.0f;

// A sound that stands out in fewer band-frames than this could be anything.
constexpr int kMinCells = 12;

float Db(float power) { return 10.0f * std::log10(power + 1e-10f); }
float Power(float db) { return std::pow(10.0f, db / 10.0f); }

// The clip as the mixer plays it at pitch 1 and `gain` into a stream of `rate` samples a second.
std::vector<float> Resampled(const eng::AudioClip& clip, int rate, float gain) {
    const double step = static_cast<double>(clip.SampleRate()) / rate;
    const size_t frames = clip.Frames();
    std::vector<float> out;
    const int16_t* samples = clip.Samples().data();
    auto value = [&](size_t f) {
        const int16_t* s = samples + f * static_cast<size_t>(clip.Channels());
        return static_cast<float>(clip.Channels() == 2 ? s[0] + s[1] : 2 * s[0]) / 65536.0f;
    };
    for (double pos = 0; pos < static_cast<double>(frames); pos += step) {
        const auto i = static_cast<size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i));
        const float a = value(i), b = i + 1 < frames ? value(i + 1) : 0.0f;
        out.push_back((a + (b - a) * frac) * gain);
    }
    return out;
}

}  // namespace

ActionEar::ActionEar(int sampleRate, float playGain) : rate_(sampleRate), playGain_(playGain), spectrum_(sampleRate) {
    for (Frame& f : frames_) f.fill(-100.0f);
    heard_.reserve(4);
}

void ActionEar::Learn(State action, const eng::AudioClip& clip) {
    const std::vector<float> sound = Resampled(clip, rate_, playGain_);
    Sound learned{action, {}};
    for (int p = 0; p < Phases; ++p) {
        // Frame 0 of the pattern is the first frame that hears the sound: it starts H + offset
        // samples into it (a frame is two hops long).
        const size_t lead = static_cast<size_t>(Hop + p * Hop / Phases);
        std::vector<float> padded(lead + static_cast<size_t>((Frames + 2) * Hop), 0.0f);
        for (size_t i = 0; i < sound.size() && lead + i < padded.size(); ++i) padded[lead + i] = sound[i];
        BandSpectrum analyser(rate_);
        analyser.Feed(padded, [&](const Frame& f, uint64_t index) {
            if (index >= static_cast<uint64_t>(Frames)) return;
            for (int b = 0; b < Bands; ++b)
                learned.phase[static_cast<size_t>(p)][index][static_cast<size_t>(b)] = Power(f[static_cast<size_t>(b)]);
        });
    }
    sounds_.push_back(learned);
}

void ActionEar::LearnContent(State (*actionOf)(std::string_view clip)) {
    for (const auto& path : eng::Resources::ListFiles("Sound", ".wav"))
        if (auto clip = eng::LoadWav(path); clip && clip->Length() <= kLongestEffect) Learn(actionOf(clip->Name()), *clip);
}

std::span<const ActionEar::Heard> ActionEar::Listen(std::span<const float> samples, uint64_t first) {
    if (!started_) {
        origin_ = first;
        started_ = true;
    }
    heard_.clear();
    spectrum_.Feed(samples, [this](const Frame& f, uint64_t index) { OnFrame(f, index); });
    return heard_;
}

void ActionEar::OnFrame(const Frame& frame, uint64_t index) {
    frames_[index % History] = frame;
    // The newest frame is the last of the patterns of sounds that began in hop t.
    if (index < static_cast<uint64_t>(Frames - 2 + Before + 1) || sounds_.empty()) return;
    const uint64_t t = index - (Frames - 2);
    const Heard now = Judge(t);
    // The saving peaks where the learned sound lines up with the heard one: the best start
    // stands once Settle later starts did not beat it.
    // A start best explained by a sound that is not the monster's is no start.
    if (t < restUntil_) return;
    if (now.action != State::idle && now.saving >= threshold && now.saving > candidate_.saving) {
        candidate_ = now;
        candidateFrame_ = t;
    }
    if (candidate_.action != State::idle && t >= candidateFrame_ + Settle) {
        heard_.push_back(candidate_);
        restUntil_ = candidateFrame_ + RestFrames;
        candidate_ = Heard{};
    }
}

bool ActionEar::Learned() const {
    return std::any_of(sounds_.begin(), sounds_.end(), [](const Sound& s) { return s.action != State::idle; });
}

ActionEar::Heard ActionEar::Judge(uint64_t t) const {
    // The sound already there: each band at its quietest in the frames just before the start
    // (a sound that is dying away, such as the hero's last move, is at its quietest there).
    std::array<float, Bands> beforeDb;
    beforeDb.fill(1000.0f);
    for (uint64_t f = t - 1 - Before; f <= t - 2; ++f)
        for (int b = 0; b < Bands; ++b)
            beforeDb[static_cast<size_t>(b)] = std::min(beforeDb[static_cast<size_t>(b)], frames_[f % History][static_cast<size_t>(b)]);
    std::array<float, Bands> before{};
    for (int b = 0; b < Bands; ++b) before[static_cast<size_t>(b)] = Power(beforeDb[static_cast<size_t>(b)]);
    // Only where the learned sound would stand out of what was there does hearing it or not
    // make a difference; elsewhere both explanations cost the same.
    Heard best;
    bool any = false;
    float bestTotal = 0;
    for (const Sound& s : sounds_)
        for (int p = 0; p < Phases; ++p) {
            float saving = 0;
            int cells = 0;
            for (int j = 0; j < Frames; ++j) {
                const Frame& heard = frames_[(t - 1 + static_cast<uint64_t>(j)) % History];
                const Frame& learned = s.phase[static_cast<size_t>(p)][static_cast<size_t>(j)];
                for (int b = 0; b < Bands; ++b) {
                    const auto k = static_cast<size_t>(b);
                    if (learned[k] < before[k]) continue;
                    ++cells;
                    saving += Cost(heard[k], beforeDb[k]) - Cost(heard[k], Db(before[k] + learned[k]));
                }
            }
            if (cells < kMinCells) continue;
            // The explanations are ranked by all they save; whether the best one is heard at
            // all depends on what it saves where it would stand out.
            if (!any || saving > bestTotal) {
                any = true;
                bestTotal = saving;
                best.saving = saving / static_cast<float>(cells);
                best.action = s.action;
                best.onsetSample = origin_ + t * Hop + static_cast<uint64_t>(p * Hop / Phases);
            }
        }
    return best;
}
