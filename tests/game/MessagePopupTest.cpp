// Message popups: half a second fully visible, half a second fading on game time, then gone;
// the pooled variant by kind.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/PopupMessagePool.h"
#include "Scripts/Core/PopupMessageUI.h"
#include "Scripts/Mgr/PopupMgr.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/Label.h"

using namespace eng;

namespace {

// At this step a second is 40 frames, so the spans used below fall on whole frames: 0.25 s is 10,
// 0.3 s is 12, 0.5 s is 20.
constexpr float kDt = 0.025f;
constexpr float kTol = 1e-4f;

// Rounds to the nearest frame, because a plain cast would cut a quotient a hair under 28 (0.7 s)
// to 27 and a message would outlive its check by a frame.
int Frames(float seconds) { return static_cast<int>(std::lround(seconds / kDt)); }

// Builds a template whose component points at its own opacity group and at the label of its child
// object. The tests read a shown message's text and opacity through these two pointers.
SceneObject& MessageTemplate(Scene& scene, PopupType type) {
    SceneObject& t = scene.CreateTemplate("Message");
    auto& ui = t.AddComponent<PopupMessageUI>();
    ui.type = type;
    ui.canvasGroup = &t.AddComponent<GroupAlpha>();
    SceneObject& textObj = scene.CreateObject("text", &t.GetTransform());
    ui.text = &textObj.AddComponent<Label>();
    return t;
}

// Member order matters: the scene reference comes from the runner, and the connection is declared
// last so that it is destroyed before the list its handler writes to.
struct Messages : ::testing::Test {
    HeadlessRunner runner{kDt};
    Scene& scene = runner.GetScene();
    std::vector<std::string> shown;
    // The view is copied into a string, since the list is read long after the event call has
    // returned.
    eng::Connection heard = GameEvents::Current().popupShown.Connect([this](std::string_view text) { shown.emplace_back(text); });
};

}  // namespace

TEST_F(Messages, PopupHoldsHalfASecondFadesTheNextHalfAndIsGoneAtOneSecond) {
    SceneObject& mgrObj = scene.CreateObject("Popups");
    mgrObj.GetTransform().SetPosition({0, 300, 0});
    auto& mgr = mgrObj.AddComponent<PopupMgr>();
    mgr.popupPrefab = &MessageTemplate(scene, PopupType::text);
    runner.Step();

    mgr.ShowPopup("攻击");
    ASSERT_EQ(mgrObj.GetTransform().ChildCount(), 1u);
    SceneObject& message = mgrObj.GetTransform().Child(0)->Owner();
    // The Ref can still be tested once the object is destroyed; the plain references to the
    // message and its component must not be used after that.
    Ref<SceneObject> alive(message);
    auto& ui = *message.GetComponent<PopupMessageUI>();
    EXPECT_EQ(ui.text->Text(), "攻击");
    EXPECT_EQ(ui.canvasGroup->Alpha(), 1);
    EXPECT_EQ(shown, std::vector<std::string>{"攻击"});

    runner.StepFrames(Frames(0.5f));
    EXPECT_NEAR(ui.canvasGroup->Alpha(), 1, kTol) << "fully visible for half a second";
    // 0.25 s into a fade of 0.5 s is progress 0.5, which the default ease then shapes.
    runner.StepFrames(Frames(0.25f));
    EXPECT_NEAR(ui.canvasGroup->Alpha(), 1 - EaseProgress(kDefaultEase, 0.5f), kTol);
    // Stops at frame 39 of 40 (0.975 s), so the single step after it pins the exact frame of
    // removal.
    runner.StepFrames(Frames(0.25f) - 1);
    EXPECT_TRUE(alive);
    runner.Step();
    EXPECT_FALSE(alive) << "the whole object goes when the fade ends";
}

TEST_F(Messages, TwoPopupsPointThreeSecondsApartVanishPointThreeSecondsApart) {
    SceneObject& mgrObj = scene.CreateObject("Popups");
    auto& mgr = mgrObj.AddComponent<PopupMgr>();
    mgr.popupPrefab = &MessageTemplate(scene, PopupType::text);
    runner.Step();

    mgr.ShowPopup("躲避");
    Ref<SceneObject> first(mgrObj.GetTransform().Child(0)->Owner());
    runner.StepFrames(Frames(0.3f));
    mgr.ShowPopup("射箭");
    // The first message is only 0.3 s old and still a child, so the new one is at index 1.
    Ref<SceneObject> second(mgrObj.GetTransform().Child(1)->Owner());
    EXPECT_EQ(second->GetComponent<PopupMessageUI>()->text->Text(), "射箭");

    // 12 + 28 frames make the first message 1 s old. The second is 0.7 s old, 0.2 s into its fade,
    // hence progress 0.2 / 0.5 = 0.4 below.
    runner.StepFrames(Frames(0.7f));
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_NEAR(second->GetComponent<PopupMessageUI>()->canvasGroup->Alpha(),
                1 - EaseProgress(kDefaultEase, 0.4f), kTol) << "each fades on its own clock";
    runner.StepFrames(Frames(0.3f));
    EXPECT_FALSE(second);
    EXPECT_EQ(shown, (std::vector<std::string>{"躲避", "射箭"}));
}

TEST_F(Messages, APauseHoldsAMessageAtItsOpacity) {
    SceneObject& mgrObj = scene.CreateObject("Popups");
    auto& mgr = mgrObj.AddComponent<PopupMgr>();
    mgr.popupPrefab = &MessageTemplate(scene, PopupType::text);
    runner.Step();

    mgr.ShowPopup("闭上眼睛，仔细听");
    Ref<SceneObject> message(mgrObj.GetTransform().Child(0)->Owner());
    GroupAlpha& group = *message->GetComponent<PopupMessageUI>()->canvasGroup;
    // 24 frames end 0.1 s into the fade, so the held opacity is a partly faded one and not the
    // constant 1 of the first half second.
    runner.StepFrames(Frames(0.6f));
    const float held = group.Alpha();
    EXPECT_LT(held, 1.0f);
    Time::SetTimeScale(0);
    // Three seconds is three times a message's whole life, so a fade on real time would have
    // removed it.
    runner.RunFor(3);
    EXPECT_TRUE(message);
    EXPECT_EQ(group.Alpha(), held);
    Time::SetTimeScale(1);
    // 24 frames before the pause and 16 after it make the full 40; the paused frames count for
    // nothing.
    runner.StepFrames(Frames(0.4f));
    EXPECT_FALSE(message);
}

TEST_F(Messages, TemplateWithoutTheMessageComponentIsReported) {
    LogCapture log;
    SceneObject& mgrObj = scene.CreateObject("Popups");
    auto& mgr = mgrObj.AddComponent<PopupMgr>();
    // With no message component on the template, the call must log exactly one error and leave
    // popupShown unraised.
    mgr.popupPrefab = &scene.CreateTemplate("broken");
    runner.Step();
    mgr.ShowPopup("攻击");
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(shown.empty()) << "nothing was shown";
}

TEST_F(Messages, PoolsExistOnlyForKindsWithATemplate) {
    SceneObject& mgrObj = scene.CreateObject("MessageCanvas");
    // Away from the origin, so a message left at the default position would fail the position
    // check below.
    mgrObj.GetTransform().SetPosition({10, 20, 0});
    auto& canvas = mgrObj.AddComponent<Canvas>();
    SceneObject& group = scene.CreateObject("group", &mgrObj.GetTransform());
    // A sibling already in the group makes the order visible: without it the new message would be
    // child 0 wherever it was inserted.
    SceneObject& older = scene.CreateObject("older", &group.GetTransform());
    auto& pool = mgrObj.AddComponent<PopupMessagePool>();
    pool.pupupMessageUIGroup = &group.GetTransform();
    for (PopupType t : {PopupType::text, PopupType::info, PopupType::fail})
        pool.messagePrefeb.emplace_back(&MessageTemplate(scene, t));
    // The group and the templates are set before this frame, as the canvas and the pools are
    // checked right after it.
    runner.Step();

    EXPECT_EQ(pool.popupCanvas.Get(), &canvas);
    EXPECT_EQ(pool.pool.size(), 3u);
    for (PopupType t : {PopupType::text, PopupType::info, PopupType::fail}) EXPECT_EQ(pool.pool.count(t), 1u);

    // No kind is given, so the text kind is used.
    PopupMessagePool::ShowMessage("你好");
    ASSERT_EQ(group.GetTransform().ChildCount(), 2u);
    SceneObject& message = group.GetTransform().Child(0)->Owner();
    EXPECT_NE(&message, &older) << "a new message goes first among its siblings";
    auto& ui = *message.GetComponent<PopupMessageUI>();
    EXPECT_EQ(ui.type, PopupType::text);
    EXPECT_EQ(ui.text->Text(), "你好");
    EXPECT_TRUE(message.ActiveSelf());
    EXPECT_EQ(message.GetTransform().Position(), (Vec3{10, 20, 0}));
    EXPECT_EQ(message.GetTransform().Rotation(), Quat::Identity());

    // The reward kind has no template and so no pool. The exception must come before anything is
    // added to the group, which keeps its two children.
    EXPECT_THROW(PopupMessagePool::ShowMessage("x", PopupType::reward), std::out_of_range);
    EXPECT_EQ(group.GetTransform().ChildCount(), 2u) << "nothing shown for a kind without a template";

    // A shown message destroys itself, so it never comes back to its pool.
    Ref<SceneObject> alive(message);
    runner.StepFrames(Frames(1.0f));
    EXPECT_FALSE(alive);
    auto& textPool = *pool.pool.at(PopupType::text);
    EXPECT_EQ(textPool.CountInactive(), 0);
    PopupMessagePool::ShowMessage("again");
    // CountAll counts clones made, not clones alive: the first is destroyed but still counted, and
    // with nothing inactive to reuse the second call had to make another.
    EXPECT_EQ(textPool.CountAll, 2) << "every message is a new clone";
}
