#include "Scripts/Core/Entity.h"

#include "Scripts/Core/DamagePopupPool.h"
#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/ParabolaEffect.h"
#include "Scripts/Core/StraightEffect.h"
#include "Scripts/Mgr/EntityMgr.h"
#include "Scripts/Mgr/SoundMgr.h"
#include "Scripts/Tool/MyUtils.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fields/DeclareFields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

namespace {

enum SoundAction { kArrowSound = 0, kAttackSound = 1, kDodgeSound = 2 };

// Launch and return-to-idle delays, on real time so they run on through a pause.
constexpr float kLaunchDelay = 0.25f;
constexpr float kIdleDelay = 1.0f;
// A monster's dodge lasts this much longer than its cool-down.
constexpr float kMonsterDodgeExtra = 0.25f;

}  // namespace

const std::string& Entity::SoundName(int action) {
    if (!soundsBuilt_ || soundType_ != entityType || soundId_ != id) {
        sounds_[kArrowSound] = MyUtils::Format("{0}_{1}_Arrow", entityType, id);
        sounds_[kAttackSound] = MyUtils::Format("{0}_{1}_Attack", entityType, id);
        sounds_[kDodgeSound] = MyUtils::Format("{0}_{1}_Dodge", entityType, id);
        soundType_ = entityType;
        soundId_ = id;
        soundsBuilt_ = true;
    }
    return sounds_[action];
}

bool Entity::CanCast() const { return cooldownEnd <= eng::Time::GameTime(); }

bool Entity::CanAttack(const Entity* entity) const { return entity != this; }

void Entity::Revive() { health = maxHealth; }

void Entity::Idle() { cooldownEnd = eng::Time::GameTime() + cooldown; }

void Entity::Arrow() {
    if (cooldownEnd > eng::Time::GameTime()) return;
    animator->Play("Arrow");
    SoundManager::I()->PlayEffect(audioSource.Get(), SoundName(kArrowSound));
    state = State::arrow;
    cooldownEnd = eng::Time::GameTime() + cooldown;
    ++actionsBegun_;
    if (auto& notice = GameEvents::Current().actionStarted) notice(*this, State::arrow);
    // The calls are tied to this component, so they are dropped if it goes first.
    eng::Tweens::DelayedCall(*this, kLaunchDelay, [this] {
        Owner().GetScene()->CloneComponent(*parabolaEffect).SetData(*this);
    });
    ReturnToIdleLater();
}

void Entity::Attack() {
    if (cooldownEnd > eng::Time::GameTime()) return;
    animator->Play("Attack");
    SoundManager::I()->PlayEffect(audioSource.Get(), SoundName(kAttackSound));
    state = State::attack;
    cooldownEnd = eng::Time::GameTime() + cooldown;
    ++actionsBegun_;
    if (auto& notice = GameEvents::Current().actionStarted) notice(*this, State::attack);
    eng::Tweens::DelayedCall(*this, kLaunchDelay, [this] {
        Owner().GetScene()->CloneComponent(*straightEffect).SetData(*this);
    });
    ReturnToIdleLater();
}

void Entity::ReturnToIdleLater() {
    // A shorter cool-down lets a dodge begin before this return comes; it must not cut that
    // dodge short while its moves go on (a strike would hit a combatant seen dodging).
    eng::Tweens::DelayedCall(*this, kIdleDelay, [this, begun = actionsBegun_] {
        if (actionsBegun_ == begun) state = State::idle;
    });
}

void Entity::Dodge() {
    if (cooldownEnd > eng::Time::GameTime()) return;
    animator->Play("Dodge");
    SoundManager::I()->PlayEffect(audioSource.Get(), SoundName(kDodgeSound));
    const float d = cooldown + (entityType == EntityType::Monster ? kMonsterDodgeExtra : 0.0f);
    state = State::dodge;
    cooldownEnd = eng::Time::GameTime() + d;
    ++actionsBegun_;
    if (auto& notice = GameEvents::Current().actionStarted) notice(*this, State::dodge);
    // Both end points are read now; the moves run on game time and halt during a pause.
    eng::Transform& self = GetTransform();
    eng::Sequence& seq = eng::Tweens::NewSequence();
    seq.Append(eng::Tweens::Move(self, dodgePoint->Position(), d * 0.5f));
    seq.Append(eng::Tweens::Move(self, startPoint->Position(), d * 0.5f));
    // The dodge ends exactly when the cool-down does; the tweens run after the frame steps,
    // so an action begun at that moment would otherwise be cancelled by this return.
    seq.OnDone(*this, [this, begun = actionsBegun_] {
        if (actionsBegun_ == begun) state = State::idle;
    });
}

void Entity::ReceiveDamage(int damage) {
    health -= damage;
    if (auto& notice = GameEvents::Current().damaged) notice(*this, damage, health);
    DamagePopupPool::I()->ShowDamagePopup(static_cast<float>(damage), DamageTextType::物理, effectMount->Position());
    EntityMgr::I()->RefreshHealth();
    if (health <= 0) Death();
}

void Entity::DeclareFields(eng::FieldList<Entity>& f) {
    f.Add("id", &Entity::id);
    f.Add("entityType", &Entity::entityType);
    f.Add("effectMount", &Entity::effectMount).Required();
    f.Add("attackPoint", &Entity::attackPoint).Required();
    f.Add("arrowPoint", &Entity::arrowPoint).Required();
    f.Add("dodgePoint", &Entity::dodgePoint).Required();
    f.Add("startPoint", &Entity::startPoint).Required();
    f.Add("health", &Entity::health);
    f.Add("maxHealth", &Entity::maxHealth).Range(1, 100000);
    f.Add("target", &Entity::target);
    f.Add("cooldown", &Entity::cooldown).Range(0, 60);
    f.Add("audioSource", &Entity::audioSource).Required();
    f.Add("sprite", &Entity::sprite).Required();
    f.Add("animator", &Entity::animator).Required();
    f.Add("straightEffect", &Entity::straightEffect).Template();
    f.Add("parabolaEffect", &Entity::parabolaEffect).Template();
}
