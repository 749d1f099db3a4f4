/*
 * Emits particles into a fixed pool and moves, fades and removes them each frame. Play resets the
 * run and either emits everything at once or opens a stream; Step calls Simulate while anything is
 * live or emitting, and Simulate asks Emit for the stream's next particles. The live ones fill the
 * front of the pool, so adding and removing never allocates.
 */
#include "engine/particles/ParticleEffect.h"

#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fields/DeclareFields.h"

namespace eng {

namespace {
// 1 ± jitter·random, drawing only when there is jitter.
float Jitter(float jitter) { return jitter > 0 ? 1 + jitter * Random::Range(-1.0f, 1.0f) : 1; }
}  // namespace

namespace {
struct PlayedNotices : EngineService {
    Signal<ParticleEffect&> played;
};
}  // namespace

Signal<ParticleEffect&>& ParticleEffect::Played() { return OwnedState<PlayedNotices>().played; }

void ParticleEffect::Wake() {
    if (playOnWake) Play();
}

void ParticleEffect::Play() {
    assert(capacity >= 0 && "negative particle capacity");
    // The pool is sized once; only a changed capacity allocates again.
    if (run_.pool.size() != static_cast<size_t>(capacity)) run_.pool.assign(static_cast<size_t>(capacity), Particle{});
    run_.alive = 0;
    run_.elapsed = 0;
    run_.emitted = 0;
    ++run_.plays;
    // A stream with no duration is emitted at once too, so it does not reach the division by
    // duration in Simulate.
    if (mode == EmitMode::Burst || duration <= 0) {
        run_.emitting = false;
        Emit(count);
    } else {
        run_.emitting = count > 0;
    }
    if (auto& notice = Played()) notice(*this);
}

// Without clear, IsPlaying stays true until the last live particle has died, so Step keeps moving
// them.
void ParticleEffect::Stop(bool clear) {
    run_.emitting = false;
    if (clear) run_.alive = 0;
}

void ParticleEffect::Emit(int n) {
    if (n <= 0 || !HasOwner()) return;
    const Transform& t = GetTransform();
    const Vec3 origin = t.Position();
    const Quat rotation = t.Rotation();
    // When the pool is full the rest are dropped. The limit is the pool's size, so a changed
    // capacity counts only from the next Play.
    for (int i = 0; i < n && run_.alive < run_.pool.size(); ++i) {
        float angle = direction;
        // Half the spread goes to each side: direction 90 with spread 60 gives angles from 60 to
        // 120.
        if (spreadAngle > 0) angle += Random::Range(-0.5f * spreadAngle, 0.5f * spreadAngle);
        const float a = angle * kDegToRad;
        const Vec3 dir = rotation * Vec3(std::cos(a), std::sin(a), 0);
        Vec3 offset;
        if (emitRadius > 0) {
            const Vec2 c = Random::InsideUnitCircle() * emitRadius;
            offset = rotation * Vec3(c.x, c.y, 0);
        }
        Particle& p = run_.pool[run_.alive++];
        // Positions are in world space, so particles already emitted do not follow the object when
        // it moves.
        p.position = origin + offset;
        p.velocity = dir * (startSpeed * Jitter(speedJitter));
        p.age = 0;
        // A jitter of 1 can bring the lifetime to 0; the minimum keeps the division by it in
        // Simulate defined.
        p.lifetime = std::max(1e-4f, lifetime * Jitter(lifetimeJitter));
        p.color = startColor;
        p.size = startSize;
    }
}

void ParticleEffect::Step() {
    if (IsPlaying()) Simulate(Time::DeltaTime());
}

void ParticleEffect::Simulate(float dt) {
    if (dt <= 0) return;  // paused: everything holds

    for (size_t i = 0; i < run_.alive;) {
        Particle& p = run_.pool[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put so the moved particle gets its update this frame. Removal
            // therefore changes the order, and Particles() is not sorted by age.
            p = run_.pool[--run_.alive];  // the last one takes its place and is updated in turn
            continue;
        }
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        const float life = p.age / p.lifetime;
        p.color = Color::Lerp(startColor, endColor, life);
        p.size = startSize + (endSize - startSize) * life;
        ++i;
    }

    if (!run_.emitting) return;
    run_.elapsed += dt;
    // Particles due so far in this cycle, evenly spread over `duration`.
    const float due = static_cast<float>(count) * std::min(run_.elapsed / duration, 1.0f);
    // Only whole particles are emitted; the fraction waits. With count 20 over 1 s and steps of
    // 0.03 s, 0.6 is due and none go out, then 1.2 is due and one does.
    const int n = static_cast<int>(std::floor(due - run_.emitted));
    if (n > 0) {
        Emit(n);
        // Counts what was asked for even if the pool was full, so dropped particles are not made
        // up later.
        run_.emitted += static_cast<float>(n);
    }
    if (run_.elapsed >= duration) {
        if (loop) {
            // Carrying the remainder keeps the rhythm across cycles: 1.02 s of a 1 s cycle leaves
            // 0.02, and 20 emitted of 20 leaves 0.
            run_.elapsed -= duration;
            run_.emitted -= static_cast<float>(count);
        } else {
            run_.emitting = false;
        }
    }
}

void ParticleEffect::DeclareFields(FieldList<ParticleEffect>& f) {
    f.Add("mode", &ParticleEffect::mode);
    f.Add("count", &ParticleEffect::count).Range(0, 10000);
    f.Add("duration", &ParticleEffect::duration).Range(0, 1000);
    f.Add("loop", &ParticleEffect::loop);
    f.Add("lifetime", &ParticleEffect::lifetime).Range(0, 1000);
    // With jitter at most 1 the factor stays within 0 to 2, so neither lifetime nor speed changes
    // sign.
    f.Add("lifetimeJitter", &ParticleEffect::lifetimeJitter).Range(0, 1);
    f.Add("startSpeed", &ParticleEffect::startSpeed);
    f.Add("speedJitter", &ParticleEffect::speedJitter).Range(0, 1);
    f.Add("direction", &ParticleEffect::direction).Range(-360, 360);
    f.Add("spreadAngle", &ParticleEffect::spreadAngle).Range(0, 360);
    f.Add("emitRadius", &ParticleEffect::emitRadius);
    f.Add("gravity", &ParticleEffect::gravity);
    f.Add("startColor", &ParticleEffect::startColor);
    f.Add("endColor", &ParticleEffect::endColor);
    f.Add("startSize", &ParticleEffect::startSize);
    f.Add("endSize", &ParticleEffect::endSize);
    // The lower bound matches the assert in Play, which casts capacity to an unsigned size.
    f.Add("capacity", &ParticleEffect::capacity).Range(0, 100000);
    f.Add("playOnWake", &ParticleEffect::playOnWake);
}

}  // namespace eng
