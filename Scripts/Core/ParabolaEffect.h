#pragma once
// The arrow: an arc to the caster's arrowPoint, its apex a quarter of the distance above the
// chord; it hurts only a target that is dodging on arrival.
#include "Scripts/Core/ProjectileFlight.h"

class ParabolaEffect : public eng::Behaviour<ParabolaEffect, ProjectileFlight> {
protected:
    ProjectileKind Kind() const override { return ProjectileKind::Parabola; }
    eng::Transform& LandingPoint(const Entity& caster) const override;
    eng::Vec3 ControlPoint(eng::Vec3 start, eng::Vec3 end) const override;
    bool Hits(State targetState) const override;
    int Damage(const Entity& caster) const override;
};
