// Alpha fades of groups, labels and images on the tween facility, through the frame loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTweens.h"

using namespace eng;

namespace {

// Runs fades with a fixed step of 0.1 s and compares the alpha with values worked out from the
// ease curve, so frame counts stand for times. The struct gives groups, labels and images the same
// two calls, one to read the alpha and one to start a fade, which lets a single loop check them.
// The other tests follow a fade through a delay, a pause, a kill and the loss of its target.
struct Faded {
    std::function<float()> alpha;
    std::function<Tween&(float to, float duration)> fade;
    Object* target;
};

}  // namespace

TEST(UiTweens, FadesFollowTheEaseAndEndExactlyOnTheValue) {
    HeadlessRunner runner(0.1f);
    Scene& scene = runner.GetScene();
    SceneObject& o = scene.CreateObject("popup");
    GroupAlpha& group = o.AddComponent<GroupAlpha>();
    Label& label = o.AddComponent<Label>();
    Image& image = o.AddComponent<Image>();
    // The lambdas need the explicit Tween& return type: they would otherwise deduce a value, which
    // cannot bind to the reference that `fade` promises.
    const std::vector<std::pair<const char*, Faded>> cases = {
        {"group", {[&] { return group.Alpha(); }, [&](float to, float d) -> Tween& { return UiTweens::Fade(group, to, d); }, &group}},
        {"label", {[&] { return label.Alpha(); }, [&](float to, float d) -> Tween& { return UiTweens::Fade(label, to, d); }, &label}},
        {"image", {[&] { return image.color.a; }, [&](float to, float d) -> Tween& { return UiTweens::Fade(image, to, d); }, &image}},
    };
    for (const auto& [name, f] : cases) {
        SCOPED_TRACE(name);
        ASSERT_FLOAT_EQ(f.alpha(), 1);
        int done = 0;
        f.fade(0, 1).OnDoneUnbound([&] { ++done; });
        runner.StepFrames(5);
        EXPECT_NEAR(f.alpha(), 0.25f, 1e-4) << "quadratic ease-out by default: 1 - (1 - 0.5)^2 of the way";
        runner.StepFrames(5);
        EXPECT_EQ(f.alpha(), 0);
        EXPECT_EQ(done, 1);

        // Starts from the 0 just reached. One step of 0.1 s in 0.4 s gives 0.25 on a straight
        // line.
        f.fade(1, 0.4f).SetEase(Ease::Linear);
        runner.StepFrames(1);
        EXPECT_NEAR(f.alpha(), 0.25f, 1e-4);
        runner.StepFrames(3);
        EXPECT_EQ(f.alpha(), 1);
    }
}

TEST(UiTweens, APopupHoldsThenFadesThenGoesAndPausesHoldIt) {
    HeadlessRunner runner(0.1f);
    Scene& scene = runner.GetScene();
    SceneObject& popup = scene.CreateObject("popup");
    GroupAlpha& group = popup.AddComponent<GroupAlpha>();
    Label& text = popup.AddComponent<Label>();
    text.SetText("<color=red>攻击</color>");
    Ref<SceneObject> alive(popup);
    // Delay and fade take 0.5 s each, so the callback runs on the tenth frame of game time and
    // destroys the object that owns the fading group.
    UiTweens::Fade(group, 0, 0.5f).SetDelay(0.5f).OnDoneUnbound([&] { scene.Destroy(popup); });

    runner.StepFrames(5);
    EXPECT_FLOAT_EQ(group.Alpha(), 1) << "held for the delay";
    runner.StepFrames(2);
    // 0.2 s into 0.5 s: t = 0.4, progress 1 - 0.6^2 = 0.64 of the way down.
    EXPECT_NEAR(group.Alpha(), 0.36f, 1e-4);
    float paused = group.Alpha();
    Time::SetTimeScale(0);
    runner.StepFrames(10);
    EXPECT_EQ(group.Alpha(), paused) << "game time stands still";
    Time::SetTimeScale(1);
    // This brings the fade to 0.4 s of 0.5 s: t = 0.8, which leaves an alpha of 0.2^2 = 0.04, low
    // but not finished.
    runner.StepFrames(2);
    EXPECT_TRUE(alive) << "still there until the last frame of the fade";
    EXPECT_LT(group.Alpha(), paused);
    runner.StepFrames(1);
    EXPECT_FALSE(alive) << "gone when the fade ends";
}

TEST(UiTweens, KilledFadesStopAndADestroyedTargetEndsItsFadeQuietly) {
    HeadlessRunner runner(0.1f);
    Scene& scene = runner.GetScene();
    SceneObject& o = scene.CreateObject("label");
    Label& label = o.AddComponent<Label>();
    label.SetText("a<color=#00FF00FF>b</color>");
    UiTweens::Fade(label, 0, 1).SetEase(Ease::Linear);
    runner.StepFrames(5);
    EXPECT_NEAR(label.Alpha(), 0.5f, 1e-4);
    // Run 1 is the tagged "b". Its own colour has full alpha, so the label's 0.5 comes through
    // unchanged.
    EXPECT_NEAR(label.Runs()[1].color.a, 0.5f, 1e-4) << "tagged text fades with the label";
    Tweens::KillTarget(label);
    runner.StepFrames(5);
    EXPECT_NEAR(label.Alpha(), 0.5f, 1e-4);

    SceneObject& other = scene.CreateObject("group");
    GroupAlpha& group = other.AddComponent<GroupAlpha>();
    int done = 0;
    UiTweens::Fade(group, 0, 1).OnDoneUnbound([&] { ++done; });
    runner.StepFrames(2);
    scene.DestroyImmediate(other);
    // With the 2 frames before, this makes 1.2 s, past the fade's end at 1 s, so a callback still
    // waiting would have run by now.
    runner.StepFrames(10);
    EXPECT_EQ(done, 0);
}
