/*
 * Picks the opponent's actions and announces them. While the match is Playing and the cool-down
 * has run out, Step draws a random action; the attack, arrow and dodge overrides run Entity's
 * version first, then Announce, which shows a hint and plays cues through Player. Damage and death
 * feed back into the match: ReceiveDamage can open the boss phase and Death reports the win. The
 * phase flag lives in Player, and Announce reads it anew for each action.
 */
#include "Scripts/Core/Monster.h"

#include <string>

#include "Scripts/Config/MonsterData.h"
#include "Scripts/Core/Player.h"
#include "Scripts/Mgr/PopupMgr.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace {

// Built once: the boss hint is too long for a small-string buffer, and actions must not
// allocate.
const std::string& BossHint() {
    static const std::string text = "闭上眼睛，仔细听";
    return text;
}
const std::string& ArrowHint() {
    static const std::string text = "攻击";
    return text;
}
const std::string& AttackHint() {
    static const std::string text = "躲避";
    return text;
}
const std::string& DodgeHint() {
    static const std::string text = "射箭";
    return text;
}

// Cue indices of Player::particles.
constexpr int kDodgeCue = 0;
constexpr int kAttackCue = 1;
constexpr int kArrowCue = 2;
constexpr int kAnyActionCue = 3;

}  // namespace

void Monster::FirstFrame() {
    // The aliasing pointer made below points at the list but shares ownership of the whole record,
    // so the record lives at least as long as `behavior` does.
    std::shared_ptr<MonsterData> cfg = MonsterData::GetCfg(id);
    if (!cfg) return;
    // Shares the record's own list.
    behavior = std::shared_ptr<std::vector<int32_t>>(cfg, &cfg->behavior);
}

void Monster::Step() {
    Player* player = Player::I();
    if (player->state != GameState::Playing) return;
    if (!(cooldownEnd < eng::Time::GameTime())) return;
    switch (static_cast<State>(eng::Random::Range(1, 4))) {
        case State::attack: Attack(); break;
        case State::arrow: Arrow(); break;
        case State::dodge: Dodge(); break;
        case State::idle: Idle(); break;
    }
    // Idle counts and shakes the camera too, though it shows no hint and plays no cue.
    ++currentBehavior;
    Player::I()->Shake();
}

void Monster::Revive() { Entity::Revive(); }

void Monster::Death() {
    animator->Play("Death");
    Player::I()->WinGame();
}

void Monster::Arrow() {
    Entity::Arrow();
    Announce(ArrowHint(), kArrowCue);
}

void Monster::Attack() {
    Entity::Attack();
    Announce(AttackHint(), kAttackCue);
}

void Monster::Dodge() {
    Entity::Dodge();
    Announce(DodgeHint(), kDodgeCue);
}

void Monster::Idle() { Entity::Idle(); }

void Monster::ReceiveDamage(int damage) {
    Entity::ReceiveDamage(damage);
    // Integer division rounds the threshold down: a maxHealth of 5 starts the phase at health 2.
    // Later hits pass this test as well; BoosPlus returns at once when the phase has already
    // begun.
    if (health <= maxHealth / 2) Player::I()->BoosPlus();
}

void Monster::Announce(const std::string& hint, int cue) {
    Player* player = Player::I();
    if (player->isPlus) {
        // Only the sound tells the actions apart now.
        PopupMgr::I()->ShowPopup(BossHint());
    } else {
        PopupMgr::I()->ShowPopup(hint);
        player->PlayCue(cue);
    }
    player->PlayCue(kAnyActionCue);
}
