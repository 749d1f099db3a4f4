#pragma once
// The automatic player: presses start, notices each monster action the way a player could (its
// sound, or its hint outside the boss phase), and answers with the counter after a human-like
// reaction time; it restarts after a loss (the fail screen's button) and after a win (the
// start button when it reappears).
//
// By ear, it hears the monster's actions only in the mixed sound of the run (ActionEar over the
// null device's mix), in every phase: no hint, no notice of the game and no name of a clip.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"

enum class State : int32_t;

class AutoPlayer : public eng::Behaviour<AutoPlayer> {
public:
    // `skill` 0..1: higher reacts faster and errs less (0.8 answers in about 200-400 ms).
    // `byEar`: tell the monster's actions from the mix alone (the null device must be in use).
    explicit AutoPlayer(float skill = 0.8f, bool byEar = false);
    AutoPlayer(const AutoPlayer& other);
    ~AutoPlayer() override;

    float skill;
    bool byEar;

    // By ear, every monster action the ear recognised: what it heard, and when that sound
    // began (real seconds since start); called in the frame the decision is taken. One signal
    // for every automatic player of the running engine.
    static eng::Signal<State, float>& Heard();

    void Wake() override;
    void Step() override;
    void OnDestroyed() override;

    // Answers given so far, and how many of them were the right counter.
    int Answers() const { return answers_; }
    int RightAnswers() const { return rightAnswers_; }

private:
    struct Impl;
    void Listen();
    void Unlisten();
    void PressStart(float now);
    void ListenToMix(bool playing);
    void Decide();
    void Answer(float now);

    std::unique_ptr<Impl> impl_;  // listeners, what was noticed, the answer under way
    int answers_ = 0;
    int rightAnswers_ = 0;
};
