// Particle effects: bursts and streams, lifetimes, restarts, pause, motion and colour over life.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleEffect.h"

using namespace eng;

namespace {

// Runs one particle effect through a headless frame loop and checks what is alive, where it is and
// how it looks. Each member is built from the one declared before it, so their order matters.
// Before each test, SetUp puts the object at (1, 2, 0), asks for 12 particles of 0.5 s and runs
// one frame. The tests then change the public settings, call Play and move time on with RunFor or
// Step before reading the particles back.
struct ParticleFixture : ::testing::Test {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    SceneObject& cue = scene.CreateObject("cue");
    ParticleEffect& fx = cue.AddComponent<ParticleEffect>();

    void SetUp() override {
        cue.GetTransform().SetPosition({1, 2, 0});
        fx.count = 12;
        fx.lifetime = 0.5f;
        runner.Step();
    }
};

}  // namespace

TEST_F(ParticleFixture, ABurstEmitsItsCountAtOnceUpToTheCapacity) {
    struct Case {
        int count;
        int capacity;
        int alive;
    };
    const Case cases[] = {{12, 64, 12}, {100, 10, 10}, {0, 64, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " in " << c.capacity);
        fx.count = c.count;
        fx.capacity = c.capacity;
        // The same effect is played for each case with no frame between, so a case passes only if
        // Play drops the particles of the one before: 12 alive must become 10.
        fx.Play();
        EXPECT_EQ(fx.AliveCount(), c.alive);
        EXPECT_EQ(fx.Particles().size(), static_cast<size_t>(c.alive));
        for (const Particle& p : fx.Particles()) EXPECT_EQ(p.position, Vec3(1, 2, 0));
    }
}

TEST_F(ParticleFixture, ParticlesExpireAtTheEndOfTheirLifetime) {
    fx.Play();
    // 0.4 s falls short of the 0.5 s lifetime and the next 0.2 s passes it, with 0.1 s to spare on
    // both sides for the length of a frame.
    runner.RunFor(0.4f);
    EXPECT_EQ(fx.AliveCount(), 12);
    EXPECT_TRUE(fx.IsPlaying());
    runner.RunFor(0.2f);
    EXPECT_EQ(fx.AliveCount(), 0);
    EXPECT_FALSE(fx.IsPlaying());
}

TEST_F(ParticleFixture, PlayingAgainRestartsTheEffect) {
    fx.Play();
    const Particle* pool = fx.Particles().data();
    runner.RunFor(0.3f);
    fx.Play();
    EXPECT_EQ(fx.PlayCount(), 2);
    EXPECT_EQ(fx.AliveCount(), 12);
    for (const Particle& p : fx.Particles()) EXPECT_FLOAT_EQ(p.age, 0.0f);
    EXPECT_EQ(fx.Particles().data(), pool) << "the pool is reused, not allocated again";
    // 0.3 + 0.4 = 0.7 s since the first Play is more than one lifetime, so particles that kept
    // their old age would be gone by now.
    runner.RunFor(0.4f);
    EXPECT_EQ(fx.AliveCount(), 12) << "the restarted particles live their full lifetime";
}

TEST_F(ParticleFixture, APauseHoldsEveryParticle) {
    fx.Play();
    runner.RunFor(0.2f);
    std::vector<Particle> before(fx.Particles().begin(), fx.Particles().end());
    Time::SetTimeScale(0);
    // Four lifetimes long, so any time leaking through the pause would leave nothing alive.
    runner.RunFor(2.0f);
    ASSERT_EQ(fx.AliveCount(), 12);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(fx.Particles()[i].position, before[i].position);
        EXPECT_FLOAT_EQ(fx.Particles()[i].age, before[i].age);
    }
    Time::SetTimeScale(1);
    // The 0.2 s lived before the pause and these 0.4 s make 0.6 s, just past the lifetime.
    runner.RunFor(0.4f);
    EXPECT_EQ(fx.AliveCount(), 0);
}

TEST_F(ParticleFixture, SpeedGravityColourAndSizeFollowTheSettings) {
    fx.count = 1;
    fx.lifetime = 1;
    fx.spreadAngle = 0;
    fx.direction = 0;  // along the object's x axis
    fx.startSpeed = 2;
    fx.gravity = 4;
    fx.startColor = Color(1, 1, 1, 1);
    fx.endColor = Color(1, 0, 0, 0);
    fx.startSize = 1;
    fx.endSize = 3;
    fx.Play();
    // Half of the 1 s lifetime, so colour and size stand halfway: green 1 to 0 gives 0.5, size 1
    // to 3 gives 2.
    runner.RunFor(0.5f);
    ASSERT_EQ(fx.AliveCount(), 1);
    const Particle& p = fx.Particles()[0];
    EXPECT_NEAR(p.position.x, 1 + 2 * 0.5f, 1e-3f);
    // The exact fall is 4 * 0.5 * 0.5 / 2 = 0.5; asking only for more than 0.4 leaves room for the
    // error of moving frame by frame.
    EXPECT_LT(p.position.y, 2 - 0.4f) << "gravity pulls it down";
    EXPECT_NEAR(p.velocity.y, -4 * 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(p.size, 2.0f, 1e-3f);

    // The emission direction turns with the object.
    cue.GetTransform().SetEulerAngles({0, 0, 90});
    fx.gravity = 0;
    fx.Play();
    runner.RunFor(0.25f);
    // Direction 0 turned by 90 degrees points along y, so x stays at 1 and y becomes 2 + 2 * 0.25
    // = 2.5.
    EXPECT_NEAR(fx.Particles()[0].position.x, 1.0f, 1e-3f);
    EXPECT_NEAR(fx.Particles()[0].position.y, 2.5f, 1e-3f);
}

TEST_F(ParticleFixture, ASpreadKeepsDirectionsInsideItsFan) {
    fx.count = 50;
    fx.direction = 90;
    fx.spreadAngle = 60;
    fx.Play();
    runner.Step();
    for (const Particle& p : fx.Particles()) {
        const float angle = std::atan2(p.velocity.y, p.velocity.x) * kRadToDeg;
        // The spread is the whole width of the fan, 30 degrees to each side of 90, which also
        // stays clear of the jump in atan2 at 180.
        EXPECT_GE(angle, 60 - 1e-3f);
        EXPECT_LE(angle, 120 + 1e-3f);
        EXPECT_NEAR(p.velocity.Length(), fx.startSpeed, 1e-4f);
    }
}

TEST_F(ParticleFixture, AStreamSpreadsItsCountOverItsDuration) {
    fx.mode = EmitMode::Stream;
    fx.count = 10;
    fx.duration = 1;
    // Longer than the stretches timed below, so no particle expires and the live count equals the
    // number emitted.
    fx.lifetime = 5;
    fx.Play();
    EXPECT_EQ(fx.AliveCount(), 0);
    EXPECT_TRUE(fx.IsPlaying());
    runner.RunFor(0.5f);
    EXPECT_NEAR(fx.AliveCount(), 5, 1);
    runner.RunFor(0.6f);
    EXPECT_EQ(fx.AliveCount(), 10);
    runner.RunFor(1.0f);
    EXPECT_EQ(fx.AliveCount(), 10) << "a stream that does not loop emits its count once";

    fx.loop = true;
    fx.Play();
    runner.RunFor(2.5f);
    // Ten a second for 2.5 s gives 25; the ten from the first run would make it 35 if Play kept
    // them.
    EXPECT_NEAR(fx.AliveCount(), 25, 1);
    fx.Stop();
    runner.RunFor(1.0f);
    EXPECT_NEAR(fx.AliveCount(), 25, 1) << "stopping ends the emission, not the live particles";
    fx.Stop(true);
    EXPECT_EQ(fx.AliveCount(), 0);
}

TEST_F(ParticleFixture, PlayListenersHearEveryPlayUntilRemoved) {
    std::vector<std::string> heard;
    // The signal belongs to the type and not to one effect, so the listener records whose play it
    // heard. It captures a local by reference and must be disconnected before that goes.
    Connection listening = ParticleEffect::Played().Connect([&](ParticleEffect& e) { heard.push_back(e.Owner().Name()); });
    fx.Play();
    fx.Play();
    listening.Disconnect();
    fx.Play();
    EXPECT_EQ(heard, (std::vector<std::string>{"cue", "cue"}));
    EXPECT_EQ(fx.PlayCount(), 3);
}

TEST_F(ParticleFixture, AClonedEffectHasTheSettingsAndNoParticles) {
    fx.count = 7;
    // Gives the original live particles and a play count of 1, so the zeros below show that the
    // clone takes no running state.
    fx.Play();
    SceneObject& copy = scene.Clone(cue);
    auto* copied = copy.GetComponent<ParticleEffect>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->count, 7);
    EXPECT_EQ(copied->AliveCount(), 0);
    EXPECT_EQ(copied->PlayCount(), 0);
    copied->Play();
    EXPECT_EQ(copied->AliveCount(), 7);
}
