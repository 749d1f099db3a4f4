#include "Scripts/Core/ProjectileFlight.h"

#include <cmath>

#include "Scripts/Core/Entity.h"
#include "Scripts/Core/HitEffect.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"

namespace {

// The rotation about the view axis that turns the local x axis towards (x, y).
eng::Quat FacingOf(float x, float y) {
    constexpr float kRadToDeg = 57.29577951308232f;
    return eng::Quat::Euler(0, 0, std::atan2(y, x) * kRadToDeg);
}

}  // namespace

void ProjectileFlight::SetData(Entity& from) {
    caster = from;
    const eng::Vec3 mount = from.effectMount->Position();
    GetTransform().SetPosition(mount);
    startPosition = mount;
    endPosition = LandingPoint(from).Position();
    randomPosition = ControlPoint(startPosition, endPosition);
    time = 0;
    lastPosition = quadraticBezierBezier(0);
    if (GameEvents::launched) GameEvents::launched(Kind(), from);
}

eng::Vec3 ProjectileFlight::quadraticBezierBezier(float t) const {
    const eng::Vec3 a = startPosition + (randomPosition - startPosition) * t;
    const eng::Vec3 c = randomPosition + (endPosition - randomPosition) * t;
    return a + (c - a) * t;
}

void ProjectileFlight::Step() {
    // Arrival is tested before the clock moves, so the last moving frame may overshoot the
    // landing point and the hit is settled on the frame after.
    if (time >= duration) {
        Arrive();
        return;
    }
    time += eng::Time::DeltaTime();
    eng::Transform& t = GetTransform();
    t.SetPosition(quadraticBezierBezier(time / duration));
    direction = t.Position() - lastPosition;
    t.SetRotation(FacingOf(direction.x, direction.y));
    lastPosition = t.Position();
}

void ProjectileFlight::Arrive() {
    eng::Scene& scene = *Owner().GetScene();
    Entity* from = caster.Get();
    Entity* target = from ? from->target.Get() : nullptr;
    bool hit = false;
    if (from && target && from->CanAttack(target)) {
        hit = Hits(target->state);
        if (GameEvents::landed) GameEvents::landed(Kind(), *from, hit);
        if (hit) {
            target->ReceiveDamage(Damage(*from));
            if (hitEffect) scene.CloneComponent(*hitEffect).SetData(endPosition);
        }
    } else if (from && GameEvents::landed) {
        GameEvents::landed(Kind(), *from, false);
    }
    scene.Destroy(Owner());
}
