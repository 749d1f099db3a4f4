#include "Scripts/Core/Hero.h"

#include "Scripts/Core/Player.h"
#include "engine/anim/AnimationController.h"

void Hero::FirstFrame() {
    // Frozen in its idle pose until a match starts and the registry sets the speed back to 1.
    animator->speed = 0;
    animator->Play("Idle");
}

void Hero::Revive() { Entity::Revive(); }

void Hero::Death() { Player::I()->EndGame(); }

// The cue rewards the right answer even when the cool-down refused the action itself.
void Hero::Arrow() {
    Entity::Arrow();
    CheckSuccess(State::dodge);
}

void Hero::Attack() {
    Entity::Attack();
    CheckSuccess(State::arrow);
}

void Hero::Dodge() {
    Entity::Dodge();
    CheckSuccess(State::attack);
}

void Hero::CheckSuccess(State answered) {
    if (target && target->state == answered) Player::I()->PlayCue(4);
}
