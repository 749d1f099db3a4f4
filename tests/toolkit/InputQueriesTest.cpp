// Key-list queries, the scroll sign and the pointer-over-interface test, fed through the real
// input service and the user-interface pointer of a headless engine.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "Scripts/Tool/MyUtils.h"
#include "Scripts/Tool/MyUtils2D.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

using eng::KeyCode;

namespace {

// Tests the key, scroll and pointer helpers against a headless engine. Events are queued on the
// input service, runner.Step() runs the frame that takes them in, and only then are the helpers
// asked, so each check follows the order queue, step, query. The runner is declared before the
// input reference because members are initialised in that order, and the engine has to exist when
// the current input is fetched. PointerOverUi adds a canvas with one panel to this fixture.
struct InputQueries : ::testing::Test {
    eng::HeadlessRunner runner;
    eng::Input& input = eng::Input::Current();
};

struct KeyState {
    bool up, down, pressed;
    bool operator==(const KeyState&) const = default;
};

// The order up, down, pressed must match the fields of KeyState: all three are bool, so a swap
// would still compile.
KeyState Query(std::span<const KeyCode> keys) {
    return {MyUtils::AnyKeyUp(keys), MyUtils::AnyKeyDown(keys), MyUtils::AnyKeyPressed(keys)};
}

// Gives failures a readable text, since KeyState has no printer of its own.
std::string Describe(const KeyState& s) {
    return std::string("up ") + (s.up ? "1" : "0") + ", down " + (s.down ? "1" : "0") + ", pressed " + (s.pressed ? "1" : "0");
}

}  // namespace

TEST_F(InputQueries, AnyKeyFollowsTheFramesOfEachKeyInTheList) {
    const std::vector<KeyCode> wad{KeyCode::W, KeyCode::A, KeyCode::D};
    const std::array<KeyCode, 2> arrows{KeyCode::UpArrow, KeyCode::DownArrow};
    const std::vector<KeyCode> none;

    // One step of the script: the events to queue, then the expected answers for both key lists
    // after that frame.
    struct Frame {
        std::vector<std::pair<KeyCode, bool>> events;  // queued before the frame
        KeyState wad, arrows;
        const char* what;
    };
    // The rows are one continuous run and held keys carry over, so they cannot be reordered.
    // DownArrow goes down in the fifth row and stays pressed until the last. The W tap reports
    // down and pressed in its own frame although the key is already released, and its release
    // shows one frame later.
    const std::vector<Frame> frames = {
        {{}, {false, false, false}, {false, false, false}, "nothing happened"},
        {{{KeyCode::D, true}}, {false, true, true}, {false, false, false}, "D, the last of the list, went down"},
        {{}, {false, false, true}, {false, false, false}, "D held"},
        {{{KeyCode::S, true}}, {false, false, true}, {false, false, false}, "a key outside both lists"},
        {{{KeyCode::D, false}, {KeyCode::DownArrow, true}}, {true, false, false}, {false, true, true}, "D up, an arrow down"},
        {{{KeyCode::W, true}, {KeyCode::W, false}}, {false, true, true}, {false, false, true}, "a tap within one frame"},
        {{}, {true, false, false}, {false, false, true}, "the tap's release shows the next frame"},
        {{{KeyCode::DownArrow, false}, {KeyCode::A, true}}, {false, true, true}, {true, false, false}, "A down, arrow up"},
    };
    for (const Frame& f : frames) {
        for (auto [key, down] : f.events) input.QueueKey(key, down);
        runner.Step();
        EXPECT_EQ(Query(wad), f.wad) << f.what << ": W/A/D gave " << Describe(Query(wad));
        EXPECT_EQ(Query(arrows), f.arrows) << f.what << ": arrows gave " << Describe(Query(arrows));
        // An empty list must answer false to all three queries, whatever keys are held. The
        // parentheses keep the commas in the braces from splitting the macro argument.
        EXPECT_EQ(Query(none), (KeyState{false, false, false})) << f.what << ": an empty list";
    }
}

TEST_F(InputQueries, ScrollGivesOnlyTheSignOfThisFramesWheel) {
    struct Case {
        std::vector<float> steps;
        float want;
    };
    // The wheel events of a frame are added up before the sign is taken: 2 and -2 give 0, 1 and -4
    // give -1. The empty row follows a scroll of -0.5 and must give 0, so nothing carries over.
    // Steps of 0.01 still count, so there is no dead zone.
    const Case cases[] = {{{3}, 1}, {{-0.5f}, -1}, {{}, 0}, {{0.01f}, 1}, {{-0.01f}, -1}, {{2, -2}, 0}, {{1, -4}, -1}};
    for (const Case& c : cases) {
        for (float s : c.steps) input.QueueScroll(s);
        runner.Step();
        EXPECT_EQ(MyUtils2D::GetAxisRawScrollUniversal(), c.want) << "after " << c.steps.size() << " wheel events";
    }
}

namespace {

struct PointerOverUi : InputQueries {
    void SetUp() override {
        eng::Camera::SetScreenSize({1920, 1080});
        eng::SceneObject& canvas = runner.GetScene().CreateObject("Canvas");
        canvas.AddComponent<eng::Canvas>();
        // A panel over the bottom-left 400 x 400 pixels.
        eng::SceneObject& panel = runner.GetScene().CreateObject("panel", &canvas.GetTransform());
        // With the screen at 1920 x 1080, points such as (200, 200) fall on the panel and (1000,
        // 900) does not.
        panel.AddComponent<eng::UiRect>().Place({0, 0}, {0, 0}, {400, 400}, {0, 0});
        panel.AddComponent<eng::Image>();
        // Runs one frame so that the new canvas and panel have been through an update before the
        // first query.
        runner.Step();
    }
    // The screen size is set through a static call and not on the runner, so it is put back for
    // the tests that follow.
    void TearDown() override { eng::Camera::SetScreenSize({1920, 1080}); }
};

}  // namespace

// The steps build on each other: the mouse stays where it was last put, and a finger stays down
// until its Ended event.
TEST_F(PointerOverUi, MouseThenEveryTouchThenTheActiveImmediateControl) {
    EXPECT_FALSE(MyUtils::IsCursorOverUserInterface()) << "no mouse, no touch, no control";

    input.QueueMousePosition({200, 200});
    runner.Step();
    EXPECT_TRUE(MyUtils::IsCursorOverUserInterface()) << "the mouse over the panel";

    input.QueueMousePosition({1000, 900});
    runner.Step();
    EXPECT_FALSE(MyUtils::IsCursorOverUserInterface()) << "the mouse over empty space";

    input.QueueTouch(4, {1500, 800}, eng::TouchPhase::Began);
    runner.Step();
    EXPECT_FALSE(MyUtils::IsCursorOverUserInterface()) << "one finger, off the panel";

    // Finger 4 is still off the panel, so one finger over it is enough for a yes.
    input.QueueTouch(9, {100, 50}, eng::TouchPhase::Began);
    runner.Step();
    EXPECT_TRUE(MyUtils::IsCursorOverUserInterface()) << "the second finger is on the panel";

    input.QueueTouch(9, {100, 50}, eng::TouchPhase::Ended);
    runner.Step();
    // The second step lets the ended touch drop out of the list; the count below confirms that
    // only finger 4 is left.
    runner.Step();
    ASSERT_EQ(eng::Input::TouchCount(), 1);
    EXPECT_FALSE(MyUtils::IsCursorOverUserInterface()) << "that finger lifted";

    // The mouse and the remaining finger are both off the panel here, so the yes can come only
    // from the active control.
    eng::Gui::SetActiveControl(17);
    EXPECT_TRUE(MyUtils::IsCursorOverUserInterface()) << "an active immediate-mode control";
    // Control 0 means none is active. Clearing it also keeps the static setting from reaching
    // later tests.
    eng::Gui::SetActiveControl(0);
    EXPECT_FALSE(MyUtils::IsCursorOverUserInterface());
}
