/*
 * Moves a projectile along a curve fixed at launch and settles the hit when its time is up.
 * SetData must run before Step, because it stores the three curve points and the caster. Step then
 * advances the clock each frame until it hands over to Arrive, which consults the caster's current
 * target and destroys the projectile.
 */
#include "Scripts/Core/ProjectileFlight.h"

#include "Scripts/Core/Entity.h"
#include "Scripts/Core/HitEffect.h"
#include "Scripts/Tool/MyUtils2D.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fields/DeclareFields.h"

void ProjectileFlight::SetData(Entity& from) {
    caster = from;
    const eng::Vec3 mount = from.effectMount->Position();
    GetTransform().SetPosition(mount);
    startPosition = mount;
    // Sampled once, so a landing point that moves later does not bend the flight.
    endPosition = LandingPoint(from).Position();
    randomPosition = ControlPoint(startPosition, endPosition);
    time = 0;
    // Equals the start point, so the first frame's displacement is measured from the mount.
    lastPosition = quadraticBezierBezier(0);
    if (auto& notice = GameEvents::Current().launched) notice(Kind(), from);
}

// Blends the two legs, then blends the results: t = 0.5 gives a quarter start, half control point
// and a quarter end.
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
    // Motion along z does not turn it.
    t.SetRotation(MyUtils2D::DirectionToQuaternion({direction.x, direction.y}));
    lastPosition = t.Position();
}

// The target is read now, not at launch. If the caster is gone, nobody is notified and the
// projectile is only destroyed.
void ProjectileFlight::Arrive() {
    eng::Scene& scene = *Owner().GetScene();
    Entity* from = caster.Get();
    Entity* target = from ? from->target.Get() : nullptr;
    bool hit = false;
    if (from && target && from->CanAttack(target)) {
        hit = Hits(target->state);
        if (auto& notice = GameEvents::Current().landed) notice(Kind(), *from, hit);
        if (hit) {
            target->ReceiveDamage(Damage(*from));
            if (hitEffect) scene.CloneComponent(*hitEffect).SetData(endPosition);
        }
    } else if (from && GameEvents::Current().landed) {
        GameEvents::Current().landed(Kind(), *from, false);
    }
    scene.Destroy(Owner());
}

void ProjectileFlight::DeclareFields(eng::FieldList<ProjectileFlight>& f) {
    f.Add("hitEffect", &ProjectileFlight::hitEffect).Template();
    // The range leaves out zero, which Step divides by.
    f.Add("duration", &ProjectileFlight::duration).Range(0.01, 60);
}
