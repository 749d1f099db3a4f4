#pragma once
// The flight shared by both projectiles: a quadratic Bezier curve from the caster's
// effectMount to a landing point in `duration` seconds of game time, then the hit is settled
// against the target's state on arrival and the projectile removes itself.
#include "Scripts/Core/GameEvents.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace eng {
template <class T>
class FieldList;
}

class Entity;
class HitEffect;
enum class State : int32_t;

namespace eng {
class Transform;
}

class ProjectileFlight : public eng::Typed<ProjectileFlight> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<ProjectileFlight>& f);
    eng::Ref<HitEffect> hitEffect;  // template cloned on a hit

    // Fixes the flight from `caster`; called once on a fresh clone, before its first frame.
    void SetData(Entity& caster);
    // The flight curve at parameter t (not clamped).
    eng::Vec3 quadraticBezierBezier(float t) const;

    void Step() override;

protected:
    // What tells the two projectiles apart.
    virtual ProjectileKind Kind() const = 0;
    virtual eng::Transform& LandingPoint(const Entity& caster) const = 0;
    virtual eng::Vec3 ControlPoint(eng::Vec3 start, eng::Vec3 end) const = 0;
    virtual bool Hits(State targetState) const = 0;
    virtual int Damage(const Entity& caster) const = 0;

private:
    void Arrive();

    eng::Vec3 startPosition;
    eng::Vec3 randomPosition;  // the curve's control point
    eng::Vec3 endPosition;
    eng::Vec3 direction;       // displacement of the last frame
    float time = 0;
    float duration = 0.5f;
    eng::Vec3 lastPosition;
    eng::Ref<Entity> caster;
};
