#include "Scripts/Core/StraightEffect.h"

#include "Scripts/Core/Entity.h"
#include "Scripts/Core/Monster.h"
#include "engine/core/Transform.h"

eng::Transform& StraightEffect::LandingPoint(const Entity& caster) const { return *caster.attackPoint; }

// A control point at the chord's midpoint makes the curve a straight line at constant speed.
eng::Vec3 StraightEffect::ControlPoint(eng::Vec3 start, eng::Vec3 end) const { return (start + end) * 0.5f; }

bool StraightEffect::Hits(State targetState) const { return targetState != State::dodge; }

int StraightEffect::Damage(const Entity& caster) const {
    return eng::IsA<Monster>(caster) ? 2 : 1;
}
