#pragma once
// A particle effect: Play() emits a burst (or a stream over `duration`) of particles that fly
// with a start speed inside a spread angle, fall with gravity, and change colour and size over
// their life. Simulated on scaled game time (a pause holds it) into a fixed pool of `capacity`
// particles, allocated on the first play.
#include <functional>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Fresh.h"
#include "engine/core/Signal.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace eng {

template <class T>
class FieldList;

struct Particle {
    Vec3 position;  // world units
    Vec3 velocity;  // world units per second
    float age = 0;       // seconds since emission
    float lifetime = 1;  // seconds it lives
    Color color;    // current colour
    float size = 1; // current size, world units
};

enum class EmitMode { Burst, Stream };
inline constexpr EnumMember<EmitMode> kEmitModeNames[] = {{"Burst", EmitMode::Burst}, {"Stream", EmitMode::Stream}};
constexpr auto MembersOf(EmitMode) { return std::span(kEmitModeNames); }

class ParticleEffect : public Behaviour<ParticleEffect> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<ParticleEffect>& f);
    ParticleEffect() = default;

    EmitMode mode = EmitMode::Burst;
    int count = 20;          // particles per play (a stream spreads them over `duration`)
    float duration = 1;      // seconds a stream emits
    bool loop = false;       // a stream emits again and again until Stop
    float lifetime = 1;      // seconds each particle lives
    float lifetimeJitter = 0;  // each lifetime is lifetime × (1 ± jitter·random)
    float startSpeed = 2;    // world units per second
    float speedJitter = 0;   // each speed is startSpeed × (1 ± jitter·random)
    float direction = 90;    // degrees in the object's xy plane; 90 = the object's up
    float spreadAngle = 360; // degrees, the fan of directions centred on `direction`
    float emitRadius = 0;    // particles start inside this circle around the object
    float gravity = 0;       // world units per second², pulling towards -y
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    float startSize = 0.2f;
    float endSize = 0.2f;
    int capacity = 64;       // most particles alive at once
    bool playOnWake = false;

    // Starts the effect; playing again while it runs restarts it (clears the live particles).
    void Play();
    // Stops emitting; `clear` also removes the live particles.
    void Stop(bool clear = false);
    // Emitting, or particles still alive.
    bool IsPlaying() const { return run_.emitting || run_.alive > 0; }
    // Play calls so far (a copy starts at 0).
    int PlayCount() const { return run_.plays; }
    int AliveCount() const { return static_cast<int>(run_.alive); }
    // The live particles, for the renderer.
    std::span<const Particle> Particles() const { return {run_.pool.data(), run_.alive}; }

    // Emitted on every Play of any effect of the running engine (the trace records cue plays).
    static Signal<ParticleEffect&>& Played();

    void Wake() override;
    void Step() override;

private:
    void Emit(int n);
    void Simulate(float dt);

    struct Run {
        std::vector<Particle> pool;  // sized once to `capacity`
        size_t alive = 0;            // live particles are pool[0, alive)
        bool emitting = false;
        float elapsed = 0;  // seconds since Play, for stream emission
        float emitted = 0;  // particles emitted this cycle (fractional carry)
        int plays = 0;
    };
    Fresh<Run> run_;  // a copy starts stopped, with no particles
};

}  // namespace eng
