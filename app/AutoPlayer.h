#pragma once
// The automatic player: presses start, notices each monster action the way a player could (its
// sound, or its hint outside the boss phase), and answers with the counter after a human-like
// reaction time; it restarts after a loss (the fail screen's button) and after a win (the
// start button when it reappears).
#include <memory>

#include "engine/core/Component.h"

class AutoPlayer : public eng::Behaviour<AutoPlayer> {
public:
    // `skill` 0..1: higher reacts faster and errs less (0.8 answers in about 200-400 ms).
    explicit AutoPlayer(float skill = 0.8f);
    AutoPlayer(const AutoPlayer& other);
    ~AutoPlayer() override;

    float skill;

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
    void Decide();
    void Answer(float now);

    std::unique_ptr<Impl> impl_;  // listeners, what was noticed, the answer under way
    int answers_ = 0;
    int rightAnswers_ = 0;
};
