#pragma once
// The combatant registry: routes the player's commands to the listed combatants, readies them
// for a match and keeps both health bars current.
#include <vector>

#include "Scripts/Tool/Singleton.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class FieldList;
}

class Entity;
class ProgressBar;

class EntityMgr : public Singleton<EntityMgr> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<EntityMgr>& f);
    std::vector<eng::Ref<Entity>> entities;  // player side; element 0 is the hero
    eng::Ref<Entity> monster;
    eng::Ref<ProgressBar> heroBar;
    eng::Ref<ProgressBar> monsterBar;

    void StartGame();      // idle animations, monster's first action 1 s ahead, full health
    void Revive();         // everyone to full health, bars redrawn
    void RefreshHealth();  // redraws both bars
    void ArrowAttack();
    void Dodge();
    void Attack();
};
