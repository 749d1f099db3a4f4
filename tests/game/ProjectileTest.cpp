// Projectile flights through the real scene: the hit rule judged on arrival, the flight
// curves, the two-frame minimum, pauses, and the landing point fixed at launch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/support/DuelFixture.h"

using namespace duel_test;
using eng::Vec3;

namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

struct HitCase {
    bool heroCasts;
    bool straight;
    State targetState;  // held by the target through the flight
    int damage;         // 0: a miss
};

std::string Describe(const HitCase& c) {
    return std::string(c.heroCasts ? "hero " : "monster ") + (c.straight ? "strike" : "arrow") + " vs " +
           eng::EnumName(c.targetState);
}

}  // namespace

// A strike hits anything but a dodge (2 from a monster, 1 from the hero); an arrow hits only a
// dodge, for 1. Every arrival removes the projectile; a hit also places one hit effect at the
// landing point.
TEST(ProjectileTest, HitRuleOnArrival) {
    const HitCase cases[] = {
        {true, true, State::idle, 1},     {true, true, State::attack, 1},   {true, true, State::arrow, 1},
        {true, true, State::dodge, 0},    {false, true, State::idle, 2},    {false, true, State::attack, 2},
        {false, true, State::arrow, 2},   {false, true, State::dodge, 0},   {true, false, State::idle, 0},
        {true, false, State::attack, 0},  {true, false, State::arrow, 0},   {true, false, State::dodge, 1},
        {false, false, State::idle, 0},   {false, false, State::attack, 0}, {false, false, State::arrow, 0},
        {false, false, State::dodge, 1},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        DuelFixture f;
        f.Frame();
        Entity& caster = c.heroCasts ? static_cast<Entity&>(*f.hero) : *f.monster;
        Entity& target = *caster.target;
        target.state = c.targetState;
        const int before = target.health;
        const Vec3 landing = (c.straight ? caster.attackPoint : caster.arrowPoint)->Position();
        std::string name;
        if (c.straight) {
            name = f.Launch(c.heroCasts ? *f.heroSword : *f.monsterSword, caster).Owner().Name();
        } else {
            name = f.Launch(c.heroCasts ? *f.heroArrow : *f.monsterArrow, caster).Owner().Name();
        }
        ASSERT_TRUE(f.RunUntil([&] { return !f.lands.empty(); }, 2));
        f.Frame();  // the removal is done at the end of the arrival frame
        EXPECT_EQ(target.health, before - c.damage);
        EXPECT_EQ(f.lands[0].hit, c.damage > 0);
        EXPECT_EQ(f.LiveCount(name), 0u);
        auto effects = f.HitEffects();
        ASSERT_EQ(effects.size(), c.damage > 0 ? 1u : 0u);
        if (!effects.empty()) ExpectNear(effects[0]->GetTransform().Position(), landing);
    }
}

// The landing point and the hit effect's place are fixed at launch, whatever moves later.
TEST(ProjectileTest, LandingPointFixedAtLaunch) {
    DuelFixture f;
    f.Frame();
    const Vec3 landing = f.hero->attackPoint->Position();
    StraightEffect& p = f.Launch(*f.heroSword, *f.hero);
    f.hero->attackPoint->SetPosition({0, -5, 0});
    f.monster->GetTransform().SetPosition({9, 9, 0});
    ASSERT_TRUE(f.RunUntil([&] { return !f.lands.empty(); }, 2));
    (void)p;
    ASSERT_EQ(f.HitEffects().size(), 1u);
    ExpectNear(f.HitEffects()[0]->GetTransform().Position(), landing);
    EXPECT_EQ(f.monster->health, f.monster->maxHealth - 1);
}

// Half way through its 0.5 s, a strike is at the chord's midpoint and an arrow at the midpoint
// raised by a quarter of the start-to-end distance; the strike moves at constant speed.
TEST(ProjectileTest, FlightCurves) {
    DuelFixture f;  // 1/64 s frames: 16 frames are exactly a quarter second
    f.Frame();
    const Vec3 start = f.hero->effectMount->Position();
    const Vec3 strikeEnd = f.hero->attackPoint->Position();
    const Vec3 arrowEnd = f.hero->arrowPoint->Position();
    StraightEffect& strike = f.Launch(*f.heroSword, *f.hero);
    ParabolaEffect& arrow = f.Launch(*f.heroArrow, *f.hero);
    eng::Ref<StraightEffect> strikeRef = strike;
    eng::Ref<ParabolaEffect> arrowRef = arrow;

    const Vec3 chordMid = (start + arrowEnd) * 0.5f;
    const float d = Vec3::Distance(start, arrowEnd);
    ExpectNear(arrow.quadraticBezierBezier(0.5f), chordMid + Vec3(0, d / 4, 0));
    ExpectNear(arrow.quadraticBezierBezier(0), start);
    ExpectNear(arrow.quadraticBezierBezier(1), arrowEnd);
    // Not clamped: past 1 the curve goes on beyond the landing point.
    ExpectNear(strike.quadraticBezierBezier(1.5f), start + (strikeEnd - start) * 1.5f);

    for (int frame = 1; frame <= 16; ++frame) {
        f.Frame();
        const float u = static_cast<float>(frame) / 32;  // share of the flight
        ExpectNear(strikeRef->GetTransform().Position(), start + (strikeEnd - start) * u);
    }
    ExpectNear(strikeRef->GetTransform().Position(), (start + strikeEnd) * 0.5f);
    ExpectNear(arrowRef->GetTransform().Position(), chordMid + Vec3(0, d / 4, 0));
}

// The local x axis points along the last frame's motion in the x-y plane.
TEST(ProjectileTest, OrientationFollowsMotion) {
    DuelFixture f;
    f.Frame();
    ParabolaEffect& arrow = f.Launch(*f.heroArrow, *f.hero);
    StraightEffect& strike = f.Launch(*f.monsterSword, *f.monster);
    eng::Ref<ParabolaEffect> a = arrow;
    eng::Ref<StraightEffect> s = strike;
    // The monster's strike flies straight from its mount to its landing point, towards -x.
    Vec3 strikeDir = f.monster->attackPoint->Position() - f.monster->effectMount->Position();
    strikeDir.z = 0;
    strikeDir = strikeDir * (1 / strikeDir.Length());
    ASSERT_LT(strikeDir.x, -0.99f);
    Vec3 last = a->GetTransform().Position();
    for (int frame = 0; frame < 30; ++frame) {
        f.Frame();
        ASSERT_TRUE(a && s);
        const Vec3 now = a->GetTransform().Position();
        Vec3 dir = now - last;
        dir.z = 0;
        const Vec3 right = a->GetTransform().Right();
        const float len = dir.Length();
        ExpectNear(right, dir * (1 / len), 1e-3f);
        last = now;
        // The monster's strike faces its flight: turned (about) half round.
        ExpectNear(s->GetTransform().Right(), strikeDir, 1e-4f);
    }
}

// A flight whose start and end coincide stays put, unturned, and settles after 0.5 s.
TEST(ProjectileTest, ZeroLengthFlight) {
    DuelFixture f;
    f.Frame();
    f.hero->attackPoint->SetPosition(f.hero->effectMount->Position());
    const Vec3 at = f.hero->effectMount->Position();
    eng::Ref<StraightEffect> s = f.Launch(*f.heroSword, *f.hero);
    const float launched = eng::Time::GameTime();
    while (f.lands.empty() && eng::Time::GameTime() < launched + 2) {
        f.Frame();
        if (!s) break;
        ExpectNear(s->GetTransform().Position(), at);
        ExpectNear(s->GetTransform().Right(), {1, 0, 0});
    }
    ASSERT_EQ(f.lands.size(), 1u);
    EXPECT_NEAR(f.lands[0].game - launched, 0.5f + f.runner.Dt(), 1e-4f);
    EXPECT_TRUE(f.lands[0].hit);  // the monster is not dodging, so the strike still counts
}

// One frame longer than the whole flight moves the projectile past its landing point; the hit
// is settled on the next frame.
TEST(ProjectileTest, LivesAtLeastTwoFrames) {
    DuelOptions o;
    o.dt = 0.625f;
    DuelFixture f(o);
    f.Frame();
    const Vec3 start = f.hero->effectMount->Position();
    const Vec3 end = f.hero->attackPoint->Position();
    eng::Ref<StraightEffect> s = f.Launch(*f.heroSword, *f.hero);
    f.Frame();
    ASSERT_TRUE(s);
    EXPECT_TRUE(f.lands.empty());
    ExpectNear(s->GetTransform().Position(), start + (end - start) * 1.25f);
    f.Frame();
    ASSERT_EQ(f.lands.size(), 1u);
    EXPECT_EQ(f.monster->health, f.monster->maxHealth - 1);
    f.Frame();
    EXPECT_FALSE(s);
}

// While paused the projectile hangs where it is; it lands once the game runs again.
TEST(ProjectileTest, HangsWhilePaused) {
    DuelFixture f;
    f.Frame();
    eng::Ref<ParabolaEffect> a = f.Launch(*f.heroArrow, *f.hero);
    f.Frames(8);
    f.Tap(eng::KeyCode::Space);
    ASSERT_EQ(eng::Time::TimeScale(), 0.0f);
    const Vec3 held = a->GetTransform().Position();
    f.RunFor(3);
    ASSERT_TRUE(a);
    ExpectNear(a->GetTransform().Position(), held);
    EXPECT_TRUE(f.lands.empty());
    f.Tap(eng::KeyCode::Space);
    ASSERT_TRUE(f.RunUntil([&] { return !f.lands.empty(); }, 1));
    EXPECT_FALSE(f.lands[0].hit);  // the monster was never dodging
}

// The target's state counts when the projectile arrives: a dodge begun after the launch is
// caught by an arrow and escapes a strike.
TEST(ProjectileTest, TargetStateCountsAtArrival) {
    DuelFixture f;
    f.Frame();
    f.Launch(*f.heroArrow, *f.hero);
    f.Launch(*f.heroSword, *f.hero);
    f.Frames(10);
    ASSERT_EQ(f.monster->state, State::idle);
    f.MonsterDoes(State::dodge);
    ASSERT_TRUE(f.RunUntil([&] { return f.lands.size() == 2; }, 2));
    for (const FlightNote& l : f.lands) EXPECT_EQ(l.hit, l.kind == ProjectileKind::Parabola);
    EXPECT_EQ(f.monster->health, f.monster->maxHealth - 1);
}

// A caster that is its own target never hits: its projectile simply disappears.
TEST(ProjectileTest, SelfTargetNeverHits) {
    DuelFixture f;
    f.Frame();
    f.hero->target = *f.hero;
    const std::string name = f.Launch(*f.heroSword, *f.hero).Owner().Name();
    f.Launch(*f.heroArrow, *f.hero);
    f.hero->state = State::dodge;  // would be hit by the arrow, were it a target
    ASSERT_TRUE(f.RunUntil([&] { return f.lands.size() == 2; }, 2));
    f.Frame();
    EXPECT_FALSE(f.lands[0].hit);
    EXPECT_FALSE(f.lands[1].hit);
    EXPECT_EQ(f.hero->health, f.hero->maxHealth);
    EXPECT_EQ(f.monster->health, f.monster->maxHealth);
    EXPECT_TRUE(f.HitEffects().empty());
    EXPECT_EQ(f.LiveCount(name), 0u);
}
