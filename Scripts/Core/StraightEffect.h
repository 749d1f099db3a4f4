#pragma once
// The strike projectile: a straight flight to the caster's attackPoint that hurts any target
// not dodging on arrival (2 from a monster, 1 from the hero).
#include "Scripts/Core/ProjectileFlight.h"

class StraightEffect : public eng::Behaviour<StraightEffect, ProjectileFlight> {
protected:
    ProjectileKind Kind() const override { return ProjectileKind::Straight; }
    eng::Transform& LandingPoint(const Entity& caster) const override;
    eng::Vec3 ControlPoint(eng::Vec3 start, eng::Vec3 end) const override;
    bool Hits(State targetState) const override;
    int Damage(const Entity& caster) const override;
};
