#include "Scripts/Core/ParabolaEffect.h"

#include "Scripts/Core/Entity.h"
#include "engine/core/Transform.h"

eng::Transform& ParabolaEffect::LandingPoint(const Entity& caster) const { return *caster.arrowPoint; }

// The midpoint raised by half the distance: the arc's apex ends a quarter of the distance
// above the chord.
eng::Vec3 ParabolaEffect::ControlPoint(eng::Vec3 start, eng::Vec3 end) const {
    const float d = eng::Vec3::Distance(start, end);
    return (start + end) * 0.5f + eng::Vec3(0, 1, 0) * d * 0.5f;
}

bool ParabolaEffect::Hits(State targetState) const { return targetState == State::dodge; }

int ParabolaEffect::Damage(const Entity&) const { return 1; }
