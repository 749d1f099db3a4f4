// Floating combat text: pooled labels, their animation timing on game time, and their way back
// to the pool of their own kind.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "Scripts/Core/DamagePopup.h"
#include "Scripts/Core/DamagePopupPool.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Label.h"

using namespace eng;

namespace {

constexpr float kDt = 0.025f;  // 0.25 s is 10 frames
constexpr float kTol = 1e-4f;

int Frames(float seconds) { return static_cast<int>(std::lround(seconds / kDt)); }

struct FloatingText : ::testing::Test {
    HeadlessRunner runner{kDt};
    Scene& scene = runner.GetScene();
    SceneObject& managerObj = scene.CreateObject("DamageTexts");
    DamagePopupPool& mgr = managerObj.AddComponent<DamagePopupPool>();

    DamagePopup& AddTemplate(DamageTextType type, Color color) {
        SceneObject& t = scene.CreateTemplate("Text");
        auto& popup = t.AddComponent<DamagePopup>();
        popup.damageTextType = type;
        popup.color = color;
        auto& label = t.AddComponent<Label>();
        label.color = color;
        popup.text = &label;
        mgr.damagePopupList.emplace_back(&popup);
        return popup;
    }

    // Templates of the physical kind and the three follow kinds, then the wake step.
    void BuildStandard() {
        AddTemplate(DamageTextType::物理, Color(1, 0.9f, 0.4f, 1));
        AddTemplate(DamageTextType::英雄, Color(1, 0.3f, 0.3f, 1));
        AddTemplate(DamageTextType::升级, Color(1, 0.8f, 0.2f, 1));
        AddTemplate(DamageTextType::经验, Color(0.6f, 0.8f, 1, 1));
        AddTemplate(DamageTextType::金币, Color(1, 0.8f, 0.1f, 1));
        runner.Step();
    }

    ObjectPool<Ref<DamagePopup>>& PoolOf(DamageTextType type) { return *mgr.pools.at(type); }

    // The pooled items are the manager's children, in creation order.
    DamagePopup& Item(size_t i) { return *managerObj.GetTransform().Child(i)->Owner().GetComponent<DamagePopup>(); }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace

TEST_F(FloatingText, DamageNumberShrinksThenFadesAndRisesAndIsBackInItsPoolAt075s) {
    BuildStandard();
    const Vec3 p{3, 1, -2};
    // Any kind asked for: the number always comes from the physical pool.
    mgr.ShowDamagePopup(2, DamageTextType::暴击, p);
    ASSERT_EQ(managerObj.GetTransform().ChildCount(), 1u);
    DamagePopup& item = Item(0);
    Label& label = *item.text;
    Transform& tf = item.GetTransform();
    EXPECT_EQ(PoolOf(DamageTextType::物理).CountActive(), 1);
    EXPECT_EQ(label.Text(), "2");
    EXPECT_TRUE(item.Owner().ActiveSelf());

    // Scattered within the unit circle times 0.5; the vertical scatter goes into y and z alike.
    const Vec3 shown = tf.Position();
    const float rx = (shown.x - p.x) / 0.5f, ry = (shown.y - p.y) / 0.5f;
    EXPECT_LE(rx * rx + ry * ry, 1.0f + kTol);
    EXPECT_NEAR(shown.z - p.z, shown.y - p.y, kTol);
    ExpectNear(tf.LocalScale(), {1, 1, 1});

    // Shrink, ease-out: halfway through its 0.25 s the scale has covered 3/4 of the way.
    runner.StepFrames(Frames(0.125f));
    ExpectNear(tf.LocalScale(), Vec3{1, 1, 1} * (1 - 0.5f * EaseProgress(Ease::OutQuad, 0.5f)));
    runner.StepFrames(Frames(0.125f));
    ExpectNear(tf.LocalScale(), {0.5f, 0.5f, 0.5f});

    // Nothing else moves before 0.5 s.
    runner.StepFrames(Frames(0.25f));
    EXPECT_NEAR(label.Alpha(), 1, kTol);
    ExpectNear(tf.Position(), shown);

    // Halfway through the fade: alpha ease-in, rise ease-out.
    runner.StepFrames(Frames(0.125f));
    EXPECT_NEAR(label.Alpha(), 1 - EaseProgress(Ease::InQuad, 0.5f), kTol);
    const float rise = 0.5f * EaseProgress(Ease::OutQuad, 0.5f);
    ExpectNear(tf.Position(), shown + Vec3{0, rise, rise});

    runner.StepFrames(Frames(0.125f) - 1);
    EXPECT_TRUE(item.Owner().ActiveSelf()) << "still showing just before 0.75 s";
    runner.Step();
    EXPECT_FALSE(item.Owner().ActiveSelf());
    EXPECT_NEAR(label.Alpha(), 0, kTol);
    ExpectNear(tf.Position(), shown + Vec3{0, 0.5f, 0.5f});
    auto& pool = PoolOf(DamageTextType::物理);
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_EQ(pool.CountActive(), 0);
}

TEST_F(FloatingText, QuickSuccessionUsesTwoItemsAndAReusedItemIsOpaqueInItsTemplateColour) {
    DamagePopup& physical = AddTemplate(DamageTextType::物理, Color(1, 1, 1, 1));
    // The designer picks the colour on the template's label; the edit step adopts it.
    const Color picked(0.2f, 0.9f, 0.3f, 1);
    physical.text->color = picked;
    physical.ValueEdited();
    runner.Step();

    mgr.ShowDamagePopup(1, DamageTextType::物理, {0, 0, 0});
    runner.StepFrames(2);
    mgr.ShowDamagePopup(3.6f, DamageTextType::物理, {1, 0, 0});
    ASSERT_EQ(managerObj.GetTransform().ChildCount(), 2u);
    EXPECT_NE(&Item(0), &Item(1));
    EXPECT_EQ(Item(1).text->Text(), "4") << "no decimals, rounded";
    auto& pool = PoolOf(DamageTextType::物理);
    EXPECT_EQ(pool.CountActive(), 2);

    runner.StepFrames(Frames(0.75f));
    EXPECT_EQ(pool.CountInactive(), 2);
    EXPECT_EQ(pool.CountAll, 2);
    EXPECT_NEAR(Item(1).text->Alpha(), 0, kTol) << "left transparent by its fade";

    // The most recently returned item comes out again, opaque and in the picked colour.
    mgr.ShowDamagePopup(7, DamageTextType::物理, {0, 0, 0});
    EXPECT_EQ(pool.CountAll, 2) << "reused, not made";
    EXPECT_EQ(managerObj.GetTransform().ChildCount(), 2u);
    EXPECT_TRUE(Item(1).Owner().ActiveSelf());
    EXPECT_EQ(Item(1).text->color, picked);
    EXPECT_EQ(Item(1).text->Text(), "7");
}

TEST_F(FloatingText, FollowAnimationsByKind) {
    BuildStandard();
    struct Case {
        DamageTextType kind;
        float total;         // seconds until it is back in its pool
        float startScale;    // right after the show
        float followFrom;    // seconds into the animation when following starts
        Vec3 endOffset;      // above the followed object at the end
    };
    const Case cases[] = {
        {DamageTextType::升级, 1.0f, 1.0f, 0.5f, {0, 0.75f, 0.75f}},
        {DamageTextType::经验, 0.75f, 0.5f, 0.0f, {0, 0.5f, 0.5f}},
        {DamageTextType::金币, 0.75f, 0.5f, 0.0f, {0, 0.5f, 0.5f}},
        {DamageTextType::英雄, 0.75f, 1.0f, 0.5f, {0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SceneObject& followed = scene.CreateObject("followed");
        Transform& target = followed.GetTransform();
        const Vec3 start{2, 1, 0};
        target.SetPosition(start);
        const size_t before = managerObj.GetTransform().ChildCount();
        mgr.ShowFollowPopup("+1", c.kind, target);
        DamagePopup& item = Item(before);
        Transform& tf = item.GetTransform();
        EXPECT_EQ(item.text->Text(), "+1");
        ExpectNear(tf.Position(), start);
        ExpectNear(tf.LocalScale(), Vec3{1, 1, 1} * c.startScale);

        // The followed object walks away at once.
        target.SetPosition({5, 1, 0});
        runner.StepFrames(Frames(0.25f));
        if (c.followFrom > 0) {
            ExpectNear(tf.Position(), start);  // stands still where it was shown
        } else {
            const float k = EaseProgress(Ease::OutQuad, 0.25f / 0.75f);
            ExpectNear(tf.Position(), target.Position() + c.endOffset * k);
            // The experience label grows linearly from half scale.
            ExpectNear(tf.LocalScale(), Vec3{1, 1, 1} * (0.5f + 0.25f * (0.25f / 0.75f)));
        }

        runner.StepFrames(Frames(c.total - 0.25f) - 1);
        EXPECT_TRUE(item.Owner().ActiveSelf());
        runner.Step();
        EXPECT_FALSE(item.Owner().ActiveSelf());
        ExpectNear(tf.Position(), target.Position() + c.endOffset);
        EXPECT_EQ(PoolOf(c.kind).CountInactive(), 1) << "back in the pool of its own kind";
        scene.DestroyImmediate(followed);
    }
}

TEST_F(FloatingText, FollowedObjectDestroyedMidwayLeavesTheLabelWhereItWas) {
    BuildStandard();
    SceneObject& followed = scene.CreateObject("followed");
    followed.GetTransform().SetPosition({0, 0, 0});
    mgr.ShowFollowPopup("Lv+1", DamageTextType::升级, followed.GetTransform());
    DamagePopup& item = Item(0);
    runner.StepFrames(Frames(0.75f));  // halfway through the following
    const Vec3 last = item.GetTransform().Position();
    EXPECT_GT(last.y, 0.0f);
    scene.DestroyImmediate(followed);
    runner.StepFrames(Frames(0.25f));
    ExpectNear(item.GetTransform().Position(), last);
    EXPECT_FALSE(item.Owner().ActiveSelf()) << "the animation still completed";
    EXPECT_EQ(PoolOf(DamageTextType::升级).CountInactive(), 1);
}

TEST_F(FloatingText, KindsWithoutATemplateHaveNoPool) {
    AddTemplate(DamageTextType::英雄, Color::White());
    runner.Step();
    SceneObject& followed = scene.CreateObject("followed");
    EXPECT_THROW(mgr.ShowFollowPopup("x", DamageTextType::金币, followed.GetTransform()), std::out_of_range);
    // Damage numbers need the physical kind's template, whatever kind is asked for.
    EXPECT_THROW(mgr.ShowDamagePopup(1, DamageTextType::英雄, {}), std::out_of_range);
    EXPECT_EQ(managerObj.GetTransform().ChildCount(), 0u) << "nothing shown";
}

TEST_F(FloatingText, DuplicateKindEndsThePoolBuildingWithAnErrorAndKeepsEarlierPools) {
    LogCapture log;
    AddTemplate(DamageTextType::物理, Color::White());
    AddTemplate(DamageTextType::英雄, Color::White());
    AddTemplate(DamageTextType::物理, Color::White());
    AddTemplate(DamageTextType::升级, Color::White());
    runner.Step();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(mgr.pools.size(), 2u);
    EXPECT_EQ(mgr.pools.count(DamageTextType::英雄), 1u);
    EXPECT_EQ(mgr.pools.count(DamageTextType::升级), 0u) << "templates after the duplicate get no pool";
}

TEST_F(FloatingText, PauseFreezesTheLabelMidFlight) {
    BuildStandard();
    mgr.ShowDamagePopup(5, DamageTextType::物理, {});
    DamagePopup& item = Item(0);
    runner.StepFrames(Frames(0.6f));
    const float alpha = item.text->Alpha();
    const Vec3 pos = item.GetTransform().Position();
    Time::SetTimeScale(0);
    runner.RunFor(2);
    EXPECT_FLOAT_EQ(item.text->Alpha(), alpha);
    ExpectNear(item.GetTransform().Position(), pos, 0);
    EXPECT_TRUE(item.Owner().ActiveSelf());
    Time::SetTimeScale(1);
    runner.StepFrames(Frames(0.15f));
    EXPECT_FALSE(item.Owner().ActiveSelf());
}
