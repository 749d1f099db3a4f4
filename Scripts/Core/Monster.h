#pragma once
// The opponent: one random action per cool-down while a match is played, each announced by a
// hint and cue effects; half health starts the boss phase and its death is the win.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/Core/Entity.h"

class Monster : public eng::Behaviour<Monster, Entity> {
public:
    // The behaviour list of this monster's configuration record (shared, not copied); null
    // until the first frame, and after it when no record was found.
    std::shared_ptr<std::vector<int32_t>> behavior;
    int32_t currentBehavior = 0;  // counts the actions; never reset

    void FirstFrame() override;
    void Step() override;  // the action choice
    void Revive() override;
    void Death() override;
    void Arrow() override;
    void Attack() override;
    void Dodge() override;
    void Idle() override;
    void ReceiveDamage(int damage) override;

private:
    // Hint and cues after an action: `hint` and cue `cue` outside the boss phase, then cue 3.
    void Announce(const std::string& hint, int cue);
};
