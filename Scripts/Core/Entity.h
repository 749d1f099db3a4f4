#pragma once
#include <cstdint>
#include <span>

#include "engine/core/EnumNames.h"

// A combatant's current action. The monster's random choice reads its draw of 1, 2 or 3 as a State,
// so the values are fixed.
enum class State : int32_t { idle = 0, attack = 1, arrow = 2, dodge = 3 };

inline constexpr eng::EnumMember<State> kStateNames[] = {
    {"idle", State::idle}, {"attack", State::attack}, {"arrow", State::arrow}, {"dodge", State::dodge}};
constexpr auto MembersOf(State) { return std::span(kStateNames); }

#include <string>

#include "Scripts/Enum.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class FieldList;
}

namespace eng {
class Transform;
class AudioSource;
class SpriteRenderer;
class AnimationController;
}  // namespace eng

class StraightEffect;
class ParabolaEffect;

// A combatant: health, the current action, the cool-down and the three duel actions.
// Hero and Monster derive from it; every reference below is a scene setting.
class Entity : public eng::Behaviour<Entity> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<Entity>& f);
    int32_t id = 0;                             // configuration id; middle part of the sound names
    EntityType entityType = EntityType::Hero;   // first part of the sound names
    eng::Ref<eng::Transform> effectMount;       // projectiles start here; damage numbers show here
    eng::Ref<eng::Transform> attackPoint;       // where this combatant's strikes land
    eng::Ref<eng::Transform> arrowPoint;        // where this combatant's arrows land
    eng::Ref<eng::Transform> dodgePoint;        // where a dodge carries it
    eng::Ref<eng::Transform> startPoint;        // where a dodge brings it back
    int32_t health = 0;                         // not clamped; may fall below 0
    int32_t maxHealth = 0;
    eng::Ref<Entity> target;                    // the opponent
    State state = State::idle;
    float cooldown = 0.8f;                      // seconds between the starts of two actions
    float cooldownEnd = 0;                      // game time before which no action starts
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<eng::SpriteRenderer> sprite;
    eng::Ref<eng::AnimationController> animator;
    eng::Ref<StraightEffect> straightEffect;    // template cloned for each strike
    eng::Ref<ParabolaEffect> parabolaEffect;    // template cloned for each arrow

    void Step() override {}
    virtual void Revive();                      // health back to maxHealth, nothing else
    virtual void Death() {}
    virtual void Arrow();
    virtual void Attack();
    virtual void Dodge();
    virtual void Idle();                        // restarts the cool-down without acting
    virtual void ReceiveDamage(int damage);

    // A new action may start (cooldownEnd <= game time).
    bool CanCast() const;
    // True unless `entity` is this very combatant.
    bool CanAttack(const Entity* entity) const;
    bool CanAttack(const eng::Ref<Entity>& entity) const { return CanAttack(entity.Get()); }

private:
    // The three sound names, built when entityType or id differ from the last build, so a
    // repeated action formats nothing.
    const std::string& SoundName(int action);
    std::string sounds_[3];
    // A strike's or arrow's return to idle, 1 s of real time on, unless another action began.
    void ReturnToIdleLater();
    // Counts the actions begun, so a return to idle scheduled by one action never knocks a
    // later action back to idle.
    uint32_t actionsBegun_ = 0;
    EntityType soundType_ = EntityType::Hero;
    int32_t soundId_ = 0;
    bool soundsBuilt_ = false;
};
