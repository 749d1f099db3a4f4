#include "Scripts/Mgr/EntityMgr.h"

#include "Scripts/Core/Entity.h"
#include "Scripts/Core/ProgressBar.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/Time.h"
#include "engine/fields/DeclareFields.h"

namespace {

// The monster's first action comes just after this much play.
constexpr float kFirstActionDelay = 1.0f;

}  // namespace

void EntityMgr::StartGame() {
    // After a long run, game time is read from this match's start again, so the cool-downs
    // (floats) count as finely as in the first match; a cool-down still running keeps its end.
    const double origin = eng::Time::GameOrigin();
    if (eng::Time::RenewGameOrigin()) {
        const double shift = eng::Time::GameOrigin() - origin;
        for (const eng::Ref<Entity>& e : entities)
            if (e) e->cooldownEnd = static_cast<float>(e->cooldownEnd - shift);
        if (monster) monster->cooldownEnd = static_cast<float>(monster->cooldownEnd - shift);
    }
    for (const eng::Ref<Entity>& e : entities) {
        if (!e) continue;
        e->animator->Play("Idle");
        e->animator->speed = 1;
    }
    // A loss froze it. After a win it would lie dead through the new match until its first
    // action: a living combatant drawn dead is the wrong picture, so it stands up again.
    monster->animator->speed = 1;
    if (monster->animator->CurrentState() == "Death") monster->animator->Play("Idle");
    monster->cooldownEnd = eng::Time::GameTime() + kFirstActionDelay;
    Revive();
}

void EntityMgr::Revive() {
    for (const eng::Ref<Entity>& e : entities)
        if (e) e->Revive();
    monster->Revive();
    RefreshHealth();
}

void EntityMgr::RefreshHealth() {
    const Entity& hero = *entities.at(0);
    heroBar->SetProgress(hero.health, hero.maxHealth);
    monsterBar->SetProgress(monster->health, monster->maxHealth);
}

void EntityMgr::ArrowAttack() {
    for (const eng::Ref<Entity>& e : entities)
        if (e) e->Arrow();
}

void EntityMgr::Dodge() {
    for (const eng::Ref<Entity>& e : entities)
        if (e) e->Dodge();
}

void EntityMgr::Attack() {
    for (const eng::Ref<Entity>& e : entities)
        if (e) e->Attack();
}

void EntityMgr::DeclareFields(eng::FieldList<EntityMgr>& f) {
    f.Add("entities", &EntityMgr::entities).Required(1);  // element 0 is the hero
    f.Add("monster", &EntityMgr::monster).Required();
    f.Add("heroBar", &EntityMgr::heroBar).Required();
    f.Add("monsterBar", &EntityMgr::monsterBar).Required();
}
