#pragma once
// The listening player's ear: tells from the mixed sound alone that one of the monster's
// three action sounds began, and which.
//
// It knows the game's sound effects as a player who has heard them does: for each, the
// loudness of every band (BandSpectrum) in the first Frames frames after it starts, learned
// from the clip itself. For every start frame it sets two explanations of the next Frames
// frames side by side: "what was there goes on" (each band at its quietest in the frames just
// before) and "that, plus this learned sound starting here" (the two added as powers). In the
// band-frames where the learned sound would stand out of what was there, each explanation is
// charged for the loudness it does not account for: fully where it expects more than is heard
// (the sound cannot be there), a quarter where more is heard than it expects (anything else
// may be sounding too). The learned sound that saves the most in all wins the start frame;
// when it is one of the monster's actions and saves at least `threshold` dB per band-frame,
// and no start in the next Settle frames does better, it is heard; then the ear rests for a
// moment, as one sound does not start twice. A start won by another sound (the hero's own
// moves, the start, the roar) is no monster action.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "Scripts/Core/Entity.h"
#include "app/BandSpectrum.h"

namespace eng {
class AudioClip;
}

class ActionEar {
public:
    static constexpr int Frames = 12;  // frames compared: the sound's first 140 ms
    static constexpr int Phases = 4;   // sub-hop start offsets learned for every sound

    struct Heard {
        State action = State::idle;
        uint64_t onsetSample = 0;  // where in the stream the sound began
        float saving = 0;          // dB per band and frame the learned sound explains
    };

    // `playGain`: the gain the mix plays every clip at (the mixer's headroom), so that the
    // learned sounds are as loud as they are heard.
    explicit ActionEar(int sampleRate, float playGain = 1);

    // Learns the sound of `action` from its clip (resampled to the ear's rate as the mixer
    // does). Several clips may stand for one action. With State::idle the ear learns a sound
    // that is not a monster action (the hero's, the start, the roar): when it explains what is
    // heard best, nothing is heard.
    void Learn(State action, const eng::AudioClip& clip);
    // Learns every sound effect of the content's "Sound" folder (a clip of at most a few
    // seconds; longer ones are music), under the action `actionOf` names for its clip name
    // (State::idle for the others).
    void LearnContent(State (*actionOf)(std::string_view clip));
    // Whether any monster action sound was learned.
    bool Learned() const;

    // Listens to the next samples of the stream; `first` is the index in the stream of
    // samples[0] (the stream must come without gaps). Returns what was recognised in them;
    // the span is good until the next call.
    std::span<const Heard> Listen(std::span<const float> samples, uint64_t first);

    // Lowest saving that counts as hearing a sound, in dB per band and frame.
    float threshold = 0.5f;

private:
    using Frame = BandSpectrum::Frame;
    struct Sound {
        State action;
        std::array<std::array<Frame, Frames>, Phases> phase;  // band powers (linear), by phase
    };
    static constexpr int Before = 3;                    // frames that tell the sound already there
    static constexpr int History = Before + Frames + 2;
    static constexpr int RestFrames = 15;               // 175 ms: a sound does not start twice that soon
    static constexpr int Settle = 3;                    // start frames a candidate must beat

    void OnFrame(const Frame& frame, uint64_t index);
    // The best learned sound starting in frame `t`'s hop, and its saving.
    Heard Judge(uint64_t t) const;

    int rate_;
    float playGain_;
    BandSpectrum spectrum_;
    std::vector<Sound> sounds_;
    std::array<Frame, History> frames_{};  // dB, by frame index modulo History
    uint64_t origin_ = 0;                  // the stream index of the ear's first sample
    bool started_ = false;
    Heard candidate_;                      // the best start since one passed the threshold
    uint64_t candidateFrame_ = 0;
    uint64_t restUntil_ = 0;               // no new sound starts before this frame
    std::vector<Heard> heard_;
};
