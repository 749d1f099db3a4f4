#pragma once
// The player's combatant: acts on command, plays the success cue on a right answer, and its
// death is the loss.
#include "Scripts/Core/Entity.h"

class Hero : public eng::Behaviour<Hero, Entity> {
public:
    void FirstFrame() override;  // frozen in "Idle" until the first match
    void Step() override {}
    void Revive() override;
    void Death() override;
    void Arrow() override;
    void Attack() override;
    void Dodge() override;

private:
    // Cue 4 when the target's state is `answered`.
    void CheckSuccess(State answered);
};
