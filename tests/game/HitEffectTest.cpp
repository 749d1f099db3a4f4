// Hit effects and timed self-removal in the real scene.
#include <gtest/gtest.h>

#include "Scripts/Tool/DestroyAfter.h"
#include "game/support/DuelFixture.h"

using namespace duel_test;

// Two hits in quick succession leave two effects, each removed 1.0 s of game time after it
// was placed; a pause holds the removal back.
TEST(HitEffectTest, EachEffectLivesOneSecond) {
    DuelFixture f;
    f.Frame();
    f.Launch(*f.heroSword, *f.hero);
    f.Frames(16);
    f.Launch(*f.heroSword, *f.hero);
    ASSERT_TRUE(f.RunUntil([&] { return f.lands.size() == 2; }, 2));
    ASSERT_TRUE(f.lands[0].hit && f.lands[1].hit);
    const float first = f.lands[0].game, second = f.lands[1].game;
    ASSERT_EQ(f.HitEffects().size(), 2u);

    // Removed at the end of the frame its second is up in.
    f.RunUntil([&] { return eng::Time::GameTime() >= first + 1.0f - 1.5f * f.runner.Dt(); }, 2);
    EXPECT_EQ(f.HitEffects().size(), 2u) << "removed before its second was up";
    f.Frame();
    EXPECT_EQ(f.HitEffects().size(), 1u);

    f.Tap(eng::KeyCode::Space);  // pause: game time stands still
    f.RunFor(2);
    EXPECT_EQ(f.HitEffects().size(), 1u);
    f.Tap(eng::KeyCode::Space);
    f.RunUntil([&] { return eng::Time::GameTime() >= second + 1.0f + f.runner.Dt(); }, 2);
    f.Frame();
    EXPECT_TRUE(f.HitEffects().empty());
}

// SetData places the effect at the given point.
TEST(HitEffectTest, SetDataPlacesTheEffect) {
    DuelFixture f;
    f.Frame();
    HitEffect& h = f.scene.CloneComponent(*f.arrowHit);
    h.SetData({1.5f, -2, 3});
    EXPECT_EQ(h.GetTransform().Position(), eng::Vec3(1.5f, -2, 3));
}

// DestroyAfter on a template acts on each clone from that clone's own first frame; the
// template itself stays. An object that comes into play late counts from then.
TEST(HitEffectTest, DestroyAfterCountsFromOwnFirstFrame) {
    DuelFixture f;
    eng::SceneObject& templ = f.scene.CreateTemplate("spark");
    templ.AddComponent<DestroyAfter>().time = 0.5f;
    eng::SceneObject& late = f.scene.CreateObject("late");
    late.AddComponent<DestroyAfter>().time = 0.25f;
    late.SetActive(false);
    eng::Ref<eng::SceneObject> templRef = templ, lateRef = late;
    f.Frame();

    eng::Ref<eng::SceneObject> a = f.scene.Clone(templ);
    f.Frame();  // a's first frame
    const float aStart = eng::Time::GameTime();
    f.Frames(16);
    eng::Ref<eng::SceneObject> b = f.scene.Clone(templ);
    f.Frame();
    const float bStart = eng::Time::GameTime();
    lateRef->SetActive(true);
    f.Frame();
    const float lateStart = eng::Time::GameTime();

    // Game time at the frame each one was removed in.
    struct Watch {
        eng::Ref<eng::SceneObject>* ref;
        float start, life, goneAt;
    } watches[] = {{&a, aStart, 0.5f, -1}, {&b, bStart, 0.5f, -1}, {&lateRef, lateStart, 0.25f, -1}};
    while (eng::Time::GameTime() < aStart + 2) {
        f.Frame();
        for (Watch& w : watches)
            if (w.goneAt < 0 && !*w.ref) w.goneAt = eng::Time::GameTime();
    }
    for (const Watch& w : watches) {
        EXPECT_GE(w.goneAt, w.start + w.life);
        EXPECT_LT(w.goneAt, w.start + w.life + f.runner.Dt());
    }
    f.RunFor(1);
    EXPECT_TRUE(templRef);
}
