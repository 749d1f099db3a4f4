// Camera follow after every frame on scaled time, and the layer-6 fades of its trigger volume.
#include <gtest/gtest.h>

#include <memory>

#include "Scripts/Mgr/CameraMgr.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"

using namespace eng;

namespace {

// One fade of 0.2 s is 8 of these frames, so the tests can stop exactly halfway and at the end.
constexpr float kDt = 0.025f;
constexpr float kTol = 1e-4f;

// The camera has no target until a test sets one. The fade tests rely on that: the camera and its
// trigger volume stay still while the tree moves in and out.
struct CameraFixture : ::testing::Test {
    HeadlessRunner runner{kDt};
    Scene& scene = runner.GetScene();
    SceneObject& cam = scene.CreateObject("Main Camera");
    CameraMgr& mgr = cam.AddComponent<CameraMgr>();
    SceneObject& hero = scene.CreateObject("Hero");

    // The paused case sets the global time scale to 0, and a failed run could leave it there for
    // later tests.
    void TearDown() override { Time::SetTimeScale(1); }
};

void ExpectNear(Vec3 a, Vec3 b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(CameraFixture, FollowCoversDtTimesDampOfTheRemainingWay) {
    mgr.target = &hero.GetTransform();
    mgr.offset = {0, 1, -10};
    cam.GetTransform().SetPosition({0, 0, 0});
    hero.GetTransform().SetPosition({4, 0, 0});
    runner.Step();
    // Default damp 2: one frame of 0.025 s covers 1/20 of the way to (4, 1, -10).
    ExpectNear(cam.GetTransform().Position(), Vec3{4, 1, -10} * 0.05f);
    // After 201 frames 0.95^201 of the way is left, about 0.00003. On the longest axis, 10 units,
    // that is 0.0003, within the wider tolerance.
    runner.StepFrames(200);
    ExpectNear(cam.GetTransform().Position(), {4, 1, -10}, 1e-3f);
}

TEST_F(CameraFixture, CasesWhereTheCameraDoesNotTrail) {
    struct Case {
        const char* what;
        bool hasTarget;
        float damp;
        float timeScale;
        bool onTarget;  // sits exactly on target + offset, else never moves
    };
    // The empty target is paired with a huge damp, so any following would show at once. In the
    // last case the share of the way, 1e6 * 0.025, is far above 1 and has to be held at 1, or the
    // camera would fly past.
    const Case cases[] = {
        {"empty target", false, 1e6f, 1, false},
        {"damp 0", true, 0, 1, false},
        {"paused", true, 2, 0, false},
        {"huge damp", true, 1e6f, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 start{0.1f, 0.2f, -10};
        // Each case puts back the camera and sets every input again, so the order of the cases
        // does not matter.
        cam.GetTransform().SetPosition(start);
        mgr.target = c.hasTarget ? &hero.GetTransform() : nullptr;
        mgr.offset = {0.3f, 0.7f, -9.9f};
        mgr.damp = c.damp;
        Time::SetTimeScale(c.timeScale);
        for (int frame = 0; frame < 5; ++frame) {
            // The hero moves each frame, so a camera that follows even slightly leaves its start,
            // and one that lags even slightly misses the target.
            hero.GetTransform().SetPosition({1.7f * frame + 0.3f, 0.1f * frame, 0.3f});
            runner.Step();
            if (c.onTarget)
                EXPECT_EQ(cam.GetTransform().Position(), hero.GetTransform().Position() + mgr.offset);
            else
                EXPECT_EQ(cam.GetTransform().Position(), start);
        }
    }
}

TEST_F(CameraFixture, DestroyedTargetIsLikeNoTarget) {
    mgr.target = &hero.GetTransform();
    hero.GetTransform().SetPosition({5, 0, 0});
    runner.Step();
    // After one frame the camera is only part of the way there, so it would visibly move on if the
    // destroyed target were still followed.
    const Vec3 at = cam.GetTransform().Position();
    scene.DestroyImmediate(hero);
    runner.StepFrames(3);
    EXPECT_EQ(cam.GetTransform().Position(), at);
}

namespace {

struct Fades : CameraFixture {
    BoxCollider& volume = cam.AddComponent<BoxCollider>();
    SceneObject& tree = scene.CreateObject("tree");
    SpriteRenderer& sprite = tree.AddComponent<SpriteRenderer>();
    BoxCollider& treeBox = tree.AddComponent<BoxCollider>();

    // The tree begins at x = 20, well outside a volume that reaches 2 units from its centre. The
    // frame run here settles that state, so Enter is a real crossing.
    void SetUp() override {
        volume.isTrigger = true;
        volume.size = {4, 4, 4};
        SpriteDef def;
        def.rect = Rect(0, 0, 100, 100);
        sprite.sprite = Sprite::Create(def);
        tree.GetTransform().SetPosition({20, 0, 0});
        runner.Step();
    }
    // Enter and Leave only move the tree. The volume notices at the next frame, so a test must
    // step before it expects a fade.
    void Enter() { tree.GetTransform().SetPosition({0, 0, 0}); }
    void Leave() { tree.GetTransform().SetPosition({20, 0, 0}); }
};

}  // namespace

TEST_F(Fades, LayerSixSpritesFadeToThirtyPercentInsideAndBackOutside) {
    tree.SetLayer(6);
    Enter();
    runner.Step();  // the overlap is seen in this frame; the fade starts ticking the next
    EXPECT_EQ(sprite.Alpha(), 1.0f);
    // Four frames are 0.1 s, half the fade, so the loss of 0.7 is scaled by the default ease at
    // 0.5.
    runner.StepFrames(4);
    EXPECT_NEAR(sprite.Alpha(), 1 - 0.7f * EaseProgress(kDefaultEase, 0.5f), kTol);
    runner.StepFrames(4);
    EXPECT_NEAR(sprite.Alpha(), 0.3f, kTol);
    EXPECT_EQ(sprite.color.r, 1.0f) << "only alpha changes";

    Leave();
    // One frame to notice the exit and eight for the fade back.
    runner.StepFrames(9);
    EXPECT_NEAR(sprite.Alpha(), 1.0f, kTol);
}

TEST_F(Fades, OtherLayersDoNotFade) {
    // The layers on either side of 6 catch a comparison that is off by one or tests a range.
    for (int layer : {0, 5, 7}) {
        SCOPED_TRACE(layer);
        tree.SetLayer(layer);
        Enter();
        // One frame more than a whole fade needs, so a fade started by mistake would have
        // finished.
        runner.StepFrames(10);
        EXPECT_EQ(sprite.Alpha(), 1.0f);
        Leave();
        runner.StepFrames(10);
        EXPECT_EQ(sprite.Alpha(), 1.0f);
    }
}

TEST_F(Fades, LeavingMidFadeStartsTheWayBackAtOnce) {
    tree.SetLayer(6);
    Enter();
    runner.StepFrames(4);  // 0.075 s into the fade down
    Leave();
    runner.Step();
    const float turned = sprite.Alpha();
    EXPECT_LT(turned, 1.0f);
    EXPECT_GT(turned, 0.3f);
    // The fade down still has frames to run, so both fades are active here and the newer one must
    // decide the alpha.
    runner.Step();
    EXPECT_GT(sprite.Alpha(), turned) << "already rising while the fade down has not ended";
    // Both fades end within these frames. The older one aims at 0.3, so a final 1 shows that it
    // did not overwrite the newer.
    runner.StepFrames(10);
    EXPECT_NEAR(sprite.Alpha(), 1.0f, kTol) << "the later fade has the last word";
}
