// Animation clips and the controller: interpolated poses on child transforms, looping and
// holding, speed and pause, restarts, colours, and clips and controllers read from JSON.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A child part that records the colour the animation gives it.
class Tint : public Behaviour<Tint>, public ColorTarget {
public:
    // The last colour received. The colour test reads it to tell whether frames still reach this
    // component once a binding is set.
    Color color;
    void SetAnimatedColor(Color c) override { color = c; }
};

// The arm moves from x 0 to x 2 over one second, with its z angle going 0 → 90 by 0.5 s.
std::shared_ptr<AnimationClip> SwingClip(bool loop) {
    // The angle curve has its last key at 0.5 s, half the clip's length, so any later time must
    // hold 90 rather than extrapolate. The arm's y is 1 in both keys, which tells a Swing pose
    // from an Idle one. The body's red stays 1 while green, blue and alpha fall to 0.
    nlohmann::json j = nlohmann::json::parse(R"({
        "name": "Swing", "length": 1,
        "curves": [
          { "path": "body/arm", "property": "localPosition",
            "keys": [ { "time": 0, "value": [0, 1, 0] }, { "time": 1, "value": [2, 1, 0] } ] },
          { "path": "body/arm", "property": "localEulerAngles",
            "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.5, "value": [0, 0, 90] } ] },
          { "path": "body", "property": "color",
            "keys": [ { "time": 0, "value": [1, 1, 1, 1] }, { "time": 1, "value": [1, 0, 0, 0] } ] }
        ] })");
    // Set after parsing so that the same curves serve both the holding and the looping state.
    j["loop"] = loop;
    return AnimationClip::FromJson(j);
}

// Members are built in this order and each reference binds to something made by an earlier one, so
// the order must stay. The nesting hero, body, arm is what makes the curve path "body/arm" resolve
// from the controller's object.
struct AnimFixture : ::testing::Test {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    SceneObject& hero = scene.CreateObject("Hero");
    SceneObject& body = scene.CreateObject("body", &hero.GetTransform());
    SceneObject& arm = scene.CreateObject("arm", &body.GetTransform());
    Tint& tint = body.AddComponent<Tint>();
    AnimationController& anim = hero.AddComponent<AnimationController>();

    void SetUp() override {
        // A single key at the origin gives the same pose at every time, with y 0 where Swing has
        // 1.
        anim.AddState("Idle", AnimationClip::FromJson(nlohmann::json::parse(
                                  R"({"name": "Idle", "loop": true, "length": 1, "curves": [
                                     {"path": "body/arm", "property": "localPosition",
                                      "keys": [{"time": 0, "value": [0, 0, 0]}]}]})")));
        anim.AddState("Swing", SwingClip(false));
        anim.AddState("SwingLoop", SwingClip(true));
        // One frame runs here so that the components have woken before a test plays a state.
        runner.Step();
    }
    // Under Swing this is twice the state time: 0.25 s gives 0.5.
    float ArmX() const { return arm.GetTransform().LocalPosition().x; }
};

}  // namespace

TEST_F(AnimFixture, PoseAtATimeIsInterpolatedAndLoopsOrHolds) {
    struct Case {
        const char* state;
        float run;
        float x;        // arm x: 2 per second
        float angle;    // arm z angle: 180 per second up to 90
        bool finished;
    };
    // The cases share one arm and one controller without a reset between them. Each depends on
    // Play starting its state from time 0: the second would otherwise stand at 1.0 s, not 0.75 s.
    // In the last, 1.25 s less one 1 s round leaves 0.25 s, hence x 0.5 and angle 45 again.
    const Case cases[] = {
        {"Swing", 0.25f, 0.5f, 45, false},
        {"Swing", 0.75f, 1.5f, 90, false},
        {"Swing", 1.5f, 2.0f, 90, true},     // held at the end
        {"SwingLoop", 0.25f, 0.5f, 45, false},
        {"SwingLoop", 1.25f, 0.5f, 45, false},  // started over at 1 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " after " << c.run << " s");
        anim.Play(c.state);
        // Checked before any frame runs, so Play has to switch the state itself.
        EXPECT_EQ(anim.CurrentState(), c.state);
        runner.RunFor(c.run);
        EXPECT_NEAR(ArmX(), c.x, 1e-3f);
        EXPECT_NEAR(arm.GetTransform().LocalPosition().y, 1.0f, 1e-5f);
        EXPECT_NEAR(arm.GetTransform().LocalEulerAngles().z, c.angle, 0.05f);
        // Running past the length finishes a state that holds, but not one that loops, although
        // both ran longer than 1 s in their last case.
        EXPECT_EQ(anim.Finished(), c.finished);
    }
}

TEST_F(AnimFixture, PlayRestartsAndAppliesTheFirstPoseAtOnce) {
    anim.Play("Swing");
    runner.RunFor(0.5f);
    EXPECT_NEAR(ArmX(), 1.0f, 1e-3f);
    // Swing is already current and halfway through. Playing it again is a restart, not a call
    // without effect.
    anim.Play("Swing");
    EXPECT_FLOAT_EQ(anim.StateTime(), 0.0f);
    // No frame has run since Play, so the pose must have been written inside the call.
    EXPECT_FLOAT_EQ(ArmX(), 0.0f);
    anim.Play("Idle");
    EXPECT_EQ(anim.CurrentState(), "Idle");
    // Both first poses have x 0, so y is what shows that Idle's pose replaced Swing's.
    EXPECT_FLOAT_EQ(arm.GetTransform().LocalPosition().y, 0.0f);
}

TEST_F(AnimFixture, SpeedAndPauseHoldThePose) {
    struct Case {
        const char* what;
        float speed;
        float timeScale;
        float x;  // after 0.25 s of real time
    };
    // The expected x is 2 × 0.25 × speed × timeScale, so the slow game gives 2 × 0.25 × 0.5 =
    // 0.25. The two factors multiply, and either one at 0 stops the state.
    const Case cases[] = {
        {"normal", 1, 1, 0.5f},
        {"double speed", 2, 1, 1.0f},
        {"speed 0 freezes", 0, 1, 0.0f},
        {"paused game", 1, 0, 0.0f},
        {"slow game", 1, 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        anim.speed = c.speed;
        Time::SetTimeScale(c.timeScale);
        // The double speed case leaves the arm at 1.0, so the 0 expected next shows that Play
        // writes the first pose even when the speed is 0.
        anim.Play("Swing");
        runner.RunFor(0.25f);
        EXPECT_NEAR(ArmX(), c.x, 1e-3f);
    }
}

TEST_F(AnimFixture, AFrozenPoseIsNotWrittenAgain) {
    anim.speed = 0;
    anim.Play("Swing");
    // Swing keeps x between 0 and 2, so 7 can survive only if no pose is written over it.
    arm.GetTransform().SetLocalPosition({7, 0, 0});
    runner.RunFor(0.2f);
    EXPECT_FLOAT_EQ(ArmX(), 7.0f) << "nothing changed, so the controller left the arm alone";
    anim.speed = 1;
    // One frame at speed 1 moves the state time from 0 to one dt. The time has changed, so the
    // pose is written again and the 7 gives way to 2 × dt.
    runner.Step();
    EXPECT_NEAR(ArmX(), 2.0f * runner.Dt(), 1e-4f);
}

TEST_F(AnimFixture, ColoursGoToTheBindingOrTheChildsColourTarget) {
    anim.Play("Swing");
    runner.RunFor(0.5f);
    // Halfway from (1, 1, 1, 1) to (1, 0, 0, 0), green and alpha are 0.5 and red has not moved.
    EXPECT_NEAR(tint.color.g, 0.5f, 1e-3f);
    EXPECT_NEAR(tint.color.a, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(tint.color.r, 1.0f);

    Color bound;
    // The binding is set while the state plays and must take effect without another Play. It holds
    // a reference to a local, so no frame may run after this body returns.
    anim.SetColorBinding("body", [&](Color c) { bound = c; });
    const Color before = tint.color;
    runner.RunFor(0.25f);
    // The state is now at 0.5 + 0.25 = 0.75 s, so green is 1 - 0.75 = 0.25.
    EXPECT_NEAR(bound.g, 0.25f, 1e-3f);
    EXPECT_EQ(tint.color, before) << "a binding takes the place of the colour target";
}

TEST_F(AnimFixture, AMissingStateWarnsOncePerNameAndChangesNothing) {
    anim.Play("Swing");
    runner.RunFor(0.25f);
    // Opened after Swing has started, so the count covers just the three calls below.
    LogCapture log;
    anim.Play("Death");
    anim.Play("Death");
    anim.Play("Dodge");
    // Three calls but two different names, so the repeated "Death" adds nothing.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2);
    EXPECT_EQ(anim.CurrentState(), "Swing");
    runner.RunFor(0.25f);
    // 0.25 s before the failed calls and 0.25 s after make 0.5 s, hence x 1.0. Had a failed Play
    // restarted the state, x would be 0.5.
    EXPECT_NEAR(ArmX(), 1.0f, 1e-3f) << "the current state plays on";
}

TEST_F(AnimFixture, AMissingChildIsReportedOnceAndTheRestStillAnimates) {
    // From here on the arm reference is dead, so this test must not call ArmX.
    scene.DestroyImmediate(arm);
    LogCapture log;
    anim.Play("Swing");
    anim.Play("Swing");
    runner.RunFor(0.5f);
    // Swing has two curves on the lost arm and is played twice, yet one warning covers them all.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    EXPECT_NEAR(tint.color.g, 0.5f, 1e-3f);
}

TEST_F(AnimFixture, AClonePlaysOnItsOwnChildren) {
    anim.Play("Swing");
    runner.RunFor(0.5f);
    SceneObject& copy = scene.Clone(hero);
    // The copy gets a single frame, which puts its state at one dt, while the original moves on
    // from 0.5 s.
    runner.Step();
    auto* copyAnim = copy.GetComponent<AnimationController>();
    ASSERT_NE(copyAnim, nullptr);
    EXPECT_EQ(copyAnim->CurrentState(), "Swing");
    // Reached by position through the copy's own hierarchy, because the fixture's arm belongs to
    // the original.
    Transform* copyArm = copy.GetTransform().Child(0)->Child(0);
    EXPECT_NEAR(copyArm->LocalPosition().x, 2.0f * runner.Dt(), 1e-4f) << "the copy starts its state over";
    EXPECT_GT(ArmX(), 1.0f) << "the original goes on where it was";
}

TEST(AnimationClipJson, BadClipsSayWhatIsWrong) {
    struct Case {
        const char* what;
        const char* json;
    };
    // Each text has one defect. 1e39 and -1e300 are valid as doubles but lie outside a float's
    // range of about ±3.4e38, and a boolean is refused although the JSON library would convert it
    // to a float.
    const Case cases[] = {
        {"no name", R"({"curves": []})"},
        {"unknown property", R"({"name": "a", "curves": [{"path": "", "property": "size", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})"},
        {"no keys", R"({"name": "a", "curves": [{"path": "", "property": "localScale", "keys": []}]})"},
        {"short value", R"({"name": "a", "curves": [{"path": "", "property": "localScale", "keys": [{"time": 0, "value": [1, 1]}]}]})"},
        {"text time", R"({"name": "a", "curves": [{"path": "", "property": "localScale", "keys": [{"time": "0", "value": [1, 1, 1]}]}]})"},
        {"negative length", R"({"name": "a", "length": -1})"},
        {"length past a float", R"({"name": "a", "length": 1e39})"},
        {"time past a float", R"({"name": "a", "curves": [{"path": "", "property": "localScale", "keys": [{"time": 1e39, "value": [1, 1, 1]}]}]})"},
        {"value past a float", R"({"name": "a", "curves": [{"path": "", "property": "localScale", "keys": [{"time": 0, "value": [1, -1e300, 1]}]}]})"},
        {"value as true", R"({"name": "a", "curves": [{"path": "", "property": "localScale", "keys": [{"time": 0, "value": [1, true, 1]}]}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each text must stay valid JSON: a throw from parse would satisfy this check without
        // FromJson being reached.
        EXPECT_ANY_THROW(AnimationClip::FromJson(nlohmann::json::parse(c.json)));
    }
    try {
        AnimationClip::FromJson(nlohmann::json::parse(
            R"({"name": "a", "curves": [{"path": "Arm", "property": "localScale", "keys": [{"time": 0, "value": [1, true, 1]}]}]})"));
    } catch (const std::exception& e) {
        // Curves are counted from 1 in the message, so the one at index 0 is "curve 1".
        EXPECT_STREQ(e.what(), "curve 1 ('Arm' localScale): \"value\": true is not a number");
    }

    // Keys are sorted by time, the length defaults to the last key, and three-value colours are opaque.
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({"name": "a", "curves": [
        {"path": "", "property": "color", "keys": [{"time": 2, "value": [0, 0, 0]}, {"time": 1, "value": [1, 1, 1]}]}]})"));
    // The keys are listed as 2 then 1 and no length is given, so the length is the latest time, 2.
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
    EXPECT_FALSE(clip->loop);
    // Room for four floats, since a colour sample fills alpha as well.
    float v[4];
    // 1.5 s lies midway between white at 1 s and black at 2 s, which gives 0.5. Alpha is 1
    // although neither key has a fourth value.
    clip->curves[0].Sample(1.5f, v);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_FLOAT_EQ(v[3], 1.0f);
}

TEST(AnimationFiles, ControllerFileListsStatesWhoseClipsComeFromTheAnimationsFolder) {
    HeadlessRunner runner;
    std::random_device rd;
    // The random suffix keeps runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("duel_anim_" + std::to_string(rd()));
    // The roots are shared by the whole process, so they are saved here and put back at the end.
    const auto saved = Resources::Roots();
    Resources::ClearRoots();
    Resources::AddRoot(root);
    // Creates missing parent folders and returns the full path. The stream is a temporary, so the
    // file is closed and complete before the call returns.
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::path p = root / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p;
    };
    write("Animations/Hero_Idle.json",
          R"({"name": "Hero_Idle", "loop": true, "length": 1, "curves": [
              {"path": "body", "property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [3, 1, 1]}]}]})");
    // One file may hold an array of clips. Neither name matches the file's, so these states
    // resolve only if clips are found by the name inside.
    write("Animations/Hero_More.json",
          R"([{"name": "Hero_Arrow", "length": 0.5}, {"name": "Hero_Attack", "length": 0.5}])");
    const fs::path broken = write("Animations/Hero_Broken.json", R"({"name": "Hero_Dodge", "length": "long"})");
    write("Animations/Controllers/Hero.json",
          R"({"default": "Idle", "states": [
              {"name": "Idle", "clip": "Hero_Idle"}, {"name": "Arrow", "clip": "Hero_Arrow"},
              {"name": "Attack", "clip": "Hero_Attack"}, {"name": "Dodge", "clip": "Hero_Dodge"}]})");

    LogCapture log;
    Scene& scene = runner.GetScene();
    SceneObject& hero = scene.CreateObject("Hero");
    SceneObject& body = scene.CreateObject("body", &hero.GetTransform());
    auto& anim = hero.AddComponent<AnimationController>();
    // Loading succeeds as a whole even though one of the four states has no usable clip.
    EXPECT_TRUE(anim.LoadStates("Animations/Controllers/Hero.json"));
    EXPECT_TRUE(anim.HasState("Idle"));
    EXPECT_TRUE(anim.HasState("Arrow"));
    EXPECT_TRUE(anim.HasState("Attack"));
    EXPECT_FALSE(anim.HasState("Dodge")) << "its clip file is broken";
    EXPECT_TRUE(anim.defaultState.empty()) << "reading a controller changes no field (the file's default plays at wake)";
    int brokenErrors = 0;
    for (const auto& e : log.Entries())
        if (e.level == LogLevel::Error && e.text.find(broken.generic_string()) != std::string::npos) ++brokenErrors;
    // The broken file is reported once, not once for each state that looks for a clip.
    EXPECT_EQ(brokenErrors, 1);

    runner.Step();  // wakes: the default state starts
    EXPECT_EQ(anim.CurrentState(), "Idle");
    runner.RunFor(0.5f);
    // Scale x is 1 + 2t. The waking frame already advanced the state by one dt, so t is 0.5 + dt
    // and x is 2 + 2 × dt.
    EXPECT_NEAR(body.GetTransform().LocalScale().x, 2.0f + 2.0f * runner.Dt(), 1e-3f);

    EXPECT_FALSE(anim.LoadStates("Animations/Controllers/None.json"));

    Resources::ClearRoots();
    for (auto& r : saved) Resources::AddRoot(r);
    // Clips read from the temporary folder should not stay loaded for later tests in the same
    // process.
    Resources::UnloadAll();
    std::error_code ec;
    // The overload with an error code keeps a failed clean-up from throwing.
    fs::remove_all(root, ec);
}
