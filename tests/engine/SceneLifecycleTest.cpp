// The frame order and the timing of each step, through the real frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

// Note appends to this vector, which is borrowed rather than owned. While it is null nothing is
// recorded, so a Recorder also works in tests without the FrameOrder fixture. Whoever sets it must
// reset it before the vector dies.
std::vector<std::string>* g_events = nullptr;

// Joins the two parts with a colon, giving for example "a:wake". FirstSteps and the expected lists
// below depend on this exact form.
void Note(const std::string& who, const char* step) {
    if (g_events) g_events->push_back(who + ":" + step);
}

// Every callback writes one entry into the shared vector, so with several Recorders in a scene the
// vector holds the order of calls across objects, not just within one.
class Recorder : public Behaviour<Recorder> {
public:
    explicit Recorder(std::string t = {}) : tag(std::move(t)) {}
    std::string tag;
    void Wake() override { Note(tag, "wake"); }
    void OnEnabled() override { Note(tag, "enable"); }
    void OnDisabled() override { Note(tag, "disable"); }
    void FirstFrame() override { Note(tag, "first"); }
    void Step() override { Note(tag, "step"); }
    void AfterStep() override { Note(tag, "after"); }
    void DrawImmediate() override { Note(tag, "gui"); }
    void OnDestroyed() override { Note(tag, "destroyed"); }
};

// The vector is a member of the fixture, so it outlives the runner that each test body creates.
// Callbacks made while that runner is torn down still find a live vector, because TearDown comes
// only after the body has ended.
struct FrameOrder : ::testing::Test {
    std::vector<std::string> events;
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
};

Recorder& AddRecorder(SceneObject& o, const std::string& tag) { return o.AddComponent<Recorder>(tag); }

}  // namespace

TEST_F(FrameOrder, LoadingDefersWakeUntilTheFirstFrameThenStepsRunInOrder) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    // The hooks push into the same vector as the Recorders, which pins the two phases to their
    // places between the component steps.
    runner.GetEngine().AddHook(FramePhase::Tweens, [&] { events.push_back("tweens"); });
    runner.GetEngine().AddHook(FramePhase::Physics, [&] { events.push_back("physics"); });
    AddRecorder(scene.CreateObject("a"), "a");
    AddRecorder(scene.CreateObject("b"), "b");
    EXPECT_TRUE(events.empty()) << "nothing wakes while the scene loads";

    runner.Step();
    // Wake and enable come as a pair per object, while each later step goes through both objects
    // before the next step begins. The tweens run between step and after, the physics between
    // after and gui.
    std::vector<std::string> expected = {"a:wake",  "a:enable", "b:wake",  "b:enable", "a:first", "b:first",
                                         "a:step",  "b:step",   "tweens",  "a:after",  "b:after", "physics",
                                         "a:gui",   "b:gui"};
    EXPECT_EQ(events, expected);

    events.clear();
    runner.Step();
    // The second frame has no wake, enable or first entries, since those belong to starting up.
    expected = {"a:step", "b:step", "tweens", "a:after", "b:after", "physics", "a:gui", "b:gui"};
    EXPECT_EQ(events, expected);
}

TEST_F(FrameOrder, AddingToARunningSceneWakesAtOnceAndStartsNextFrame) {
    HeadlessRunner runner;
    // This frame ends the loading phase. Without it the Recorder added below would defer its wake,
    // as in the test above.
    runner.Step();
    SceneObject& o = runner.GetScene().CreateObject("late");
    AddRecorder(o, "late");
    // Checked before any further frame, so both entries must come from within the AddRecorder call
    // itself.
    EXPECT_EQ(events, (std::vector<std::string>{"late:wake", "late:enable"}));
    events.clear();
    runner.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"late:first", "late:step", "late:after", "late:gui"}));
}

TEST_F(FrameOrder, InactiveObjectsNeitherWakeNorStepUntilActivated) {
    HeadlessRunner runner;
    SceneObject& parent = runner.GetScene().CreateObject("parent");
    SceneObject& child = runner.GetScene().CreateObject("child", &parent.GetTransform());
    AddRecorder(child, "c");
    parent.SetActive(false);
    runner.StepFrames(2);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    // Only the parent was switched off. The child keeps its own flag, and that is why activating
    // the parent alone is enough to wake it below.
    EXPECT_TRUE(child.ActiveSelf());

    parent.SetActive(true);
    // No frame runs between the SetActive call and this check, so the callbacks are delivered
    // inside SetActive.
    EXPECT_EQ(events, (std::vector<std::string>{"c:wake", "c:enable"}));
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c:wake", "c:enable", "c:disable", "c:enable"}))
        << "wake happens once; enable and disable follow every change";
}

namespace {
// Activates its targets in its first frame.
class Activator : public Behaviour<Activator> {
public:
    // Plain pointers that are not owned. The test fills them in after AddComponent and before the
    // next frame, and the objects must still exist when FirstFrame runs.
    std::vector<SceneObject*> targets;
    void FirstFrame() override {
        Note("activator", "first");
        // This runs in the middle of the walk over first frames, so the targets become ready while
        // that walk is still under way.
        for (SceneObject* t : targets) t->SetActive(true);
    }
};

// The object is switched off before it gets its Recorder. In a running scene the other order would
// wake the component at once.
SceneObject& MakeInactive(Scene& scene, const std::string& tag) {
    SceneObject& o = scene.CreateObject(tag);
    o.SetActive(false);
    AddRecorder(o, tag);
    return o;
}

// Keeps the recorded order and drops every other step. The Activator's own entry passes too, as it
// ends in the same suffix.
std::vector<std::string> FirstSteps(const std::vector<std::string>& events) {
    std::vector<std::string> out;
    for (const std::string& e : events)
        if (e.ends_with(":first")) out.push_back(e);
    return out;
}
}  // namespace

TEST_F(FrameOrder, FirstFramesRunInSceneOrderWhateverTheOrderTheyBecameReady) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    runner.Step();
    SceneObject& early = MakeInactive(scene, "early");
    SceneObject& x = MakeInactive(scene, "x");
    SceneObject& y = MakeInactive(scene, "y");
    SceneObject& z = MakeInactive(scene, "z");
    // Its place in the creation order matters: early lies before it and late after it, so one
    // target is behind the walk and the other ahead when FirstFrame activates them.
    Activator& activator = scene.CreateObject("activator").AddComponent<Activator>();
    SceneObject& late = MakeInactive(scene, "late");
    activator.targets = {&early, &late};
    // The activation order z, x, y differs on purpose from the creation order x, y, z, so a queue
    // in order of readiness would fail the check below.
    z.SetActive(true);
    x.SetActive(true);
    y.SetActive(true);
    runner.Step();
    EXPECT_EQ(FirstSteps(events), (std::vector<std::string>{"x:first", "y:first", "z:first", "activator:first",
                                                            "late:first"}))
        << "in creation order; one made ready further on during the walk starts in the same frame";
    // Without this the entries of the previous frame would show up again in the next check.
    events.clear();
    runner.Step();
    EXPECT_EQ(FirstSteps(events), std::vector<std::string>{"early:first"})
        << "one made ready behind the walk starts in the next frame";
}

TEST_F(FrameOrder, AComponentDisabledBeforeItsFirstFrameStartsWhenEnabledAgain) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    runner.Step();
    Recorder& r = AddRecorder(scene.CreateObject("o"), "o");
    // The component has already been woken by now, but no frame has run since, so its first frame
    // is still owed when it is disabled.
    r.SetEnabled(false);
    runner.StepFrames(2);
    EXPECT_TRUE(FirstSteps(events).empty());
    r.SetEnabled(true);
    runner.Step();
    EXPECT_EQ(FirstSteps(events), std::vector<std::string>{"o:first"});
    events.clear();
    r.SetEnabled(false);
    r.SetEnabled(true);
    runner.Step();
    EXPECT_TRUE(FirstSteps(events).empty()) << "the first frame comes once";
}

namespace {
// A step overridden by a base behaviour only, and one overridden below it.
class BaseStepper : public Behaviour<BaseStepper> {
public:
    int steps = 0;
    void Step() override { ++steps; }
};
// The second template argument names the base behaviour. This class overrides nothing itself, so
// its Step comes from BaseStepper.
class InheritsStep : public Behaviour<InheritsStep, BaseStepper> {};
class AddsAfterStep : public Behaviour<AddsAfterStep, InheritsStep> {
public:
    int afterSteps = 0;
    void AfterStep() override { ++afterSteps; }
};
}  // namespace

TEST(StepsOfAClass, InheritedOverridesAreCalledAndOthersSkipped) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    auto& inherits = scene.CreateObject("a").AddComponent<InheritsStep>();
    auto& adds = scene.CreateObject("b").AddComponent<AddsAfterStep>();
    runner.StepFrames(3);
    EXPECT_EQ(inherits.steps, 3);
    EXPECT_EQ(adds.steps, 3);
    EXPECT_EQ(adds.afterSteps, 3);
    // The mask has the bit for an override inherited from a base behaviour, and no bits for steps
    // that nobody in the chain overrides.
    EXPECT_EQ(inherits.OverriddenSteps(), unsigned{Component::kStepStep});
    EXPECT_EQ(adds.OverriddenSteps(), unsigned{Component::kStepStep | Component::kAfterStepStep});
}

TEST(ComponentTypes, GetComponentFindsAClassAndWhatDerivesFromItButNoSiblingOrBase) {
    HeadlessRunner runner;
    SceneObject& o = runner.GetScene().CreateObject("o");
    auto& inherits = o.AddComponent<InheritsStep>();
    auto& adds = o.AddComponent<AddsAfterStep>();
    // Both components derive from BaseStepper, and the one added first is returned.
    EXPECT_EQ(o.GetComponent<BaseStepper>(), &inherits) << "the first of the base's kind";
    EXPECT_EQ(o.GetComponent<AddsAfterStep>(), &adds);
    EXPECT_EQ(o.GetComponents<InheritsStep>(), (std::vector<InheritsStep*>{&inherits, &adds}));
    EXPECT_EQ(o.GetComponent<Transform>(), &o.GetTransform());
    EXPECT_EQ(o.ComponentAt<AddsAfterStep>(1), nullptr) << "the one at 1 is only an InheritsStep";
    // The two added components sit at indices 1 and 2, so index 0 is already taken when they
    // arrive.
    EXPECT_EQ(o.ComponentAt<const BaseStepper>(2), &adds);
    EXPECT_EQ(runner.GetScene().CreateObject("p").GetComponent<BaseStepper>(), nullptr);
}

TEST(ActiveInHierarchy, FollowsEveryChangeOfActivityParentAndScene) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    SceneObject& root = scene.CreateObject("root");
    SceneObject& mid = scene.CreateObject("mid", &root.GetTransform());
    SceneObject& leaf = scene.CreateObject("leaf", &mid.GetTransform());
    SceneObject& other = scene.CreateObject("other");
    SceneObject& templ = scene.CreateTemplate("template");
    SceneObject& templChild = scene.CreateObject("templateChild", &templ.GetTransform());
    runner.Step();

    // One change and the activity expected of mid and leaf right after it. The rows build on each
    // other, so moving or removing one alters what the later rows start from.
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool mid, leaf;
    };
    const std::vector<Case> cases = {
        {"as built", [] {}, true, true},
        {"the root goes inactive", [&] { root.SetActive(false); }, false, false},
        {"the leaf moves to an active parent", [&] { leaf.GetTransform().SetParent(&other.GetTransform()); }, false, true},
        {"and back under the inactive chain", [&] { leaf.GetTransform().SetParent(&mid.GetTransform()); }, false, false},
        {"the root comes back", [&] { root.SetActive(true); }, true, true},
        {"the middle goes inactive", [&] { mid.SetActive(false); }, false, false},
        {"the leaf goes to the top level", [&] { leaf.GetTransform().SetParent(nullptr); }, false, true},
        {"the leaf goes inactive itself", [&] { leaf.SetActive(false); }, false, false},
        {"the leaf joins the active other, still inactive itself", [&] {
             // Changing the parent leaves the leaf's own flag alone. It was switched off one row
             // earlier, so an active parent does not bring it back.
             leaf.GetTransform().SetParent(&other.GetTransform());
         }, false, false},
        {"the leaf comes back", [&] { leaf.SetActive(true); }, false, true},
        {"the other is destroyed with the leaf", [&] { scene.DestroyImmediate(other); }, false, false},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(mid.ActiveInHierarchy(), c.mid) << c.change;
        EXPECT_EQ(leaf.ActiveInHierarchy(), c.leaf) << c.change;
    }

    EXPECT_FALSE(templChild.ActiveInHierarchy()) << "a template is outside the running scene";
    // The rows above leave mid inactive and root active. The copy therefore starts inactive, and
    // activating mid alone is enough to turn it on.
    SceneObject& copy = scene.Clone(templ, &mid.GetTransform());
    const SceneObject& copyChild = copy.GetTransform().Child(0)->Owner();
    EXPECT_FALSE(copyChild.ActiveInHierarchy()) << "cloned under an inactive parent";
    mid.SetActive(true);
    EXPECT_TRUE(copyChild.ActiveInHierarchy());
}

TEST_F(FrameOrder, DestructionAtEndOfFrameAfterDelayAndAtOnce) {
    HeadlessRunner runner(0.1f);
    Scene& scene = runner.GetScene();
    SceneObject& endOfFrame = scene.CreateObject("eof");
    SceneObject& delayed = scene.CreateObject("delayed");
    SceneObject& now = scene.CreateObject("now");
    Ref<SceneObject> eofRef(endOfFrame), delayedRef(delayed), nowRef(now);
    AddRecorder(endOfFrame, "eof");
    runner.Step();
    events.clear();

    scene.Destroy(endOfFrame);
    EXPECT_TRUE(eofRef) << "still there until the end of the frame";
    // One frame of 0.1 s has passed, so this is due at 0.1 + 0.25 = 0.35 s. The frames below reach
    // 0.2, 0.3 and 0.4 s, and only the last is past it.
    scene.Destroy(delayed, 0.25f);
    scene.DestroyImmediate(now);
    EXPECT_FALSE(nowRef);

    runner.Step();
    EXPECT_FALSE(eofRef);
    // The object still takes part in the whole frame, and its disable and destroyed callbacks come
    // after the gui step.
    EXPECT_EQ(events, (std::vector<std::string>{"eof:step", "eof:after", "eof:gui", "eof:disable", "eof:destroyed"}));
    EXPECT_TRUE(delayedRef);
    runner.Step();  // game time 0.2 + 0.1
    EXPECT_TRUE(delayedRef);
    runner.Step();
    EXPECT_FALSE(delayedRef) << "due at 0.35 s of game time, removed in the frame that reaches it";
}

TEST_F(FrameOrder, DelayedDestructionCountsGameTimeAndHoldsDuringAPause) {
    HeadlessRunner runner(0.1f);
    Scene& scene = runner.GetScene();
    SceneObject& o = scene.CreateObject("o");
    Ref<SceneObject> ref(o);
    runner.Step();
    scene.Destroy(o, 0.3f);
    Time::SetTimeScale(0);
    // Ten frames are 1 s of real time, well past the 0.3 s delay, but game time stays at 0.1 s.
    runner.StepFrames(10);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(1);
    // The object is due at 0.4 s of game time. Four frames reach 0.5 s, one more than the sum
    // needs, so rounding in the float additions cannot decide the result.
    runner.StepFrames(4);
    EXPECT_FALSE(ref);
}

TEST(Handles, ReadEmptyOnceTheirObjectIsDestroyedAndNeverDangle) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    SceneObject& parent = scene.CreateObject("p");
    SceneObject& child = scene.CreateObject("c", &parent.GetTransform());
    auto& comp = child.AddComponent<Recorder>();
    Ref<Recorder> compRef(comp);
    Ref<SceneObject> childRef(child);
    // A handle converts to one of a base type, and the converted handle must go empty together
    // with the original.
    Ref<Component> asBase = compRef;
    EXPECT_TRUE(compRef == &comp);
    EXPECT_FALSE(compRef == nullptr);

    // Destroying the parent takes the child and the child's component along, so one call empties
    // all three handles.
    scene.DestroyImmediate(parent);
    EXPECT_TRUE(compRef == nullptr);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(asBase.Get(), nullptr);
    runner.Step();  // memory freed now; the handles still read empty
    EXPECT_EQ(compRef.Get(), nullptr);

    // A new object may reuse the slot, but never the identity.
    SceneObject& fresh = scene.CreateObject("fresh");
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(Ref<SceneObject>(fresh));
}

TEST(Handles, DestroyingOneComponentLeavesTheObject) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    SceneObject& o = scene.CreateObject("o");
    auto& comp = o.AddComponent<Recorder>();
    Ref<Recorder> r(comp);
    runner.Step();
    scene.Destroy(comp);
    // Destroy without a delay acts at the end of a frame, so the checks need this one.
    runner.Step();
    EXPECT_FALSE(r);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(Ref<SceneObject>(o));
}

TEST(SceneQueries, FindFirstSkipsInactiveAndFindObjectByName) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    SceneObject& hidden = scene.CreateObject("hidden");
    hidden.AddComponent<Recorder>();
    // The hidden object comes first in creation order, so FindFirst would return its Recorder if
    // it did not skip inactive objects. FindObject does find it by name.
    hidden.SetActive(false);
    SceneObject& shown = scene.CreateObject("shown");
    auto& second = shown.AddComponent<Recorder>();
    EXPECT_EQ(scene.FindFirst<Recorder>(), &second);
    EXPECT_EQ(scene.FindObject("hidden"), &hidden);
    EXPECT_EQ(scene.FindObject("nobody"), nullptr);
}

TEST(Clocks, ScaledTimeStandsStillAtScaleZeroAndRealTimeGoesOn) {
    HeadlessRunner runner(0.5f);
    runner.Step();
    Time::SetTimeScale(0);
    runner.StepFrames(2);
    // One frame at scale 1 gives 0.5 s of game time, and the two at scale 0 add none. Real time
    // counts all three: 3 × 0.5 = 1.5 s. The clocks are static, so these totals need a new runner
    // to start them from zero.
    EXPECT_FLOAT_EQ(Time::GameTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::RealTime(), 1.5f);
    EXPECT_FLOAT_EQ(Time::RealDeltaTime(), 0.5f);
    EXPECT_EQ(Time::FrameCount(), 3u);
    Time::SetTimeScale(1);
    runner.Step();
    EXPECT_FLOAT_EQ(Time::GameTime(), 1.0f);
}

namespace {
class Thrower : public Behaviour<Thrower> {
public:
    int steps = 0;
    void Step() override {
        // Counted before the throw, so the test can see that a failing component is called again
        // in the next frame.
        ++steps;
        throw std::runtime_error("broken record");
    }
};
}  // namespace

TEST(FailingSteps, AreLoggedWithTheObjectAndTheFrameGoesOn) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    auto& bad = scene.CreateObject("Monster").AddComponent<Thrower>();
    auto& good = scene.CreateObject("after").AddComponent<Recorder>("after");
    // Declared after the runner and so destroyed before it. That is why g_events must be reset
    // within the body: a Recorder called during the runner's teardown would otherwise write to a
    // dead vector.
    std::vector<std::string> events;
    g_events = &events;
    int tweens = 0;
    runner.GetEngine().AddHook(FramePhase::Tweens, [&] { ++tweens; });
    LogCapture log;
    runner.StepFrames(2);
    g_events = nullptr;
    EXPECT_EQ(bad.steps, 2);
    // The message is made of the object's name, the step and the exception's text. It is logged
    // once per frame, so two frames give two entries.
    EXPECT_EQ(log.Count(LogLevel::Error, "Monster: step failed: broken record"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "after:step"), 2) << "later components still step";
    // The tweens phase follows the step phase, so the hook also shows that the rest of the frame
    // runs after the exception.
    EXPECT_EQ(tweens, 2);
    (void)good;
}
