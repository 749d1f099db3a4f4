// Buttons, pointer clicks, the pointer-over-interface test and the immediate-mode command list,
// through the real frame loop and input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiRect.h"

using namespace eng;

namespace {

// Drives buttons, touches, canvases and immediate-mode labels by queueing raw input and stepping a
// headless frame loop, then checks which handlers ran or what a hit test returned. The Make
// helpers build a canvas, place elements under it in pixels and wire a button to a counter. Queued
// input takes effect at the next step, so a check placed before that step would see the old state.
// Screen size, safe insets and the active control are set through static calls and outlast one
// scene, so whoever changes them puts them back.
struct Ui : ::testing::Test {
    HeadlessRunner runner;
    // This reference and the next are taken out of the runner, so the runner must stay declared
    // above them: members are initialised in the order of declaration.
    Scene& scene = runner.GetScene();
    Input& input = runner.GetEngine().Get<Input>();
    SceneObject* canvas = nullptr;

    void SetUp() override {
        // The screen size decides how canvas units map to pixels. At this size the scale is 1, so
        // the coordinates in the cases can be read as screen positions.
        Camera::SetScreenSize({1920, 1080});
        canvas = &MakeCanvas("Canvas");
    }
    void TearDown() override { Camera::SetScreenSize({1920, 1080}); }

    // The order settles which canvas lies on top of another; within one canvas the sibling order
    // decides.
    SceneObject& MakeCanvas(const char* name, int order = 0) {
        SceneObject& o = scene.CreateObject(name);
        o.AddComponent<Canvas>().sortOrder = order;
        return o;
    }
    // An element placed by its bottom-left corner, in canvas units (= pixels at 1920x1080).
    SceneObject& MakeElement(const char* name, SceneObject& parent, Rect r) {
        SceneObject& o = scene.CreateObject(name, &parent.GetTransform());
        // With {0, 0} at both ends, x and y count right and up from the parent's bottom-left
        // corner, so a negative x makes a child stick out to the left of its parent.
        o.AddComponent<UiRect>().Place({0, 0}, {r.x, r.y}, {r.width, r.height}, {0, 0});
        return o;
    }
    // The handler keeps the address of the counter, so the int must live until the button's last
    // click. Tests with a counter inside a loop therefore destroy the button before the next turn.
    Button& MakeButton(const char* name, SceneObject& parent, Rect r, int* clicks) {
        SceneObject& o = MakeElement(name, parent, r);
        o.AddComponent<Image>();
        Button& b = o.AddComponent<Button>();
        b.onClick.AddHandler([clicks] { ++*clicks; });
        return b;
    }
    // Left mouse button down at one point, up at another, a frame apart.
    void MouseClick(Vec2 down, Vec2 up) {
        // The position is queued ahead of the button so that the press is taken at `down` and not
        // where the pointer was before.
        input.QueueMousePosition(down);
        input.QueueMouseButton(0, true);
        runner.Step();
        input.QueueMousePosition(up);
        input.QueueMouseButton(0, false);
        runner.Step();
    }
};

}  // namespace

// The button covers x 860 to 1060 and y 490 to 590. {900, 520} and {950, 560} are both inside, so
// moving within the button keeps the click, while {1200, 560} is past the right edge and loses it.
TEST_F(Ui, APointerClicksAButtonWhenItGoesDownAndUpInsideIt) {
    struct Case {
        const char* name;
        Vec2 down, up;
        std::function<void(Button&)> setUp;
        int clicks;
    };
    const std::vector<Case> cases = {
        {"down and up inside", {900, 520}, {950, 560}, nullptr, 1},
        {"down outside, up inside", {100, 100}, {950, 560}, nullptr, 0},
        {"down inside, up outside", {900, 520}, {1200, 560}, nullptr, 0},
        {"inactive button", {900, 520}, {900, 520}, [](Button& b) { b.Owner().SetActive(false); }, 0},
        {"inactive parent", {900, 520}, {900, 520}, [](Button& b) { b.GetTransform().Parent()->Owner().SetActive(false); }, 0},
        {"not interactable", {900, 520}, {900, 520}, [](Button& b) { b.interactable = false; }, 0},
        {"disabled component", {900, 520}, {900, 520}, [](Button& b) { b.SetEnabled(false); }, 0},
        {"a group above says not interactable", {900, 520}, {900, 520},
         [](Button& b) { b.GetTransform().Parent()->Owner().AddComponent<GroupAlpha>().interactable = false; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        // The button hangs under a full-screen panel, so a case can switch off or restrict the
        // parent without changing the canvas the next case uses.
        SceneObject& panel = MakeElement("panel", *canvas, {0, 0, 1920, 1080});
        Button& b = MakeButton("btnW", panel, {860, 490, 200, 100}, &clicks);
        // Calling an empty std::function throws std::bad_function_call, so the nullptr cases skip
        // the call.
        if (c.setUp) c.setUp(b);
        runner.Step();
        MouseClick(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks);
        // This takes the button along with the panel. Its handler points at this turn's `clicks`,
        // and a leftover button would share its place with the next one.
        scene.DestroyImmediate(panel);
    }
}

// The two counts separate the moments: 1 and 1 means the click ran on the press and the release
// added nothing. Where the pointer goes afterwards does not matter: sliding off to {1500, 900}
// keeps the click, and sliding on from {100, 100} gives none.
TEST_F(Ui, AButtonThatClicksOnPressActsWhenThePointerLands) {
    struct Case {
        const char* name;
        bool finger;
        Vec2 down, up;
        bool interactable;
        int clicksWhileDown, clicksAfterUp;
    };
    const Case cases[] = {
        {"mouse down inside", false, {900, 520}, {900, 520}, true, 1, 1},
        {"finger down inside", true, {900, 520}, {900, 520}, true, 1, 1},
        {"finger down inside, slides off", true, {900, 520}, {1500, 900}, true, 1, 1},
        {"finger down outside, slides on", true, {100, 100}, {900, 520}, true, 0, 0},
        {"mouse down outside, up inside", false, {100, 100}, {900, 520}, true, 0, 0},
        {"not interactable", true, {900, 520}, {900, 520}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        SceneObject& panel = MakeElement("panel", *canvas, {0, 0, 1920, 1080});
        Button& b = MakeButton("btnD", panel, {860, 490, 200, 100}, &clicks);
        b.clickOnPress = true;
        b.interactable = c.interactable;
        runner.Step();
        if (c.finger) {
            input.QueueTouch(3, c.down, TouchPhase::Began);
        } else {
            input.QueueMousePosition(c.down);
            input.QueueMouseButton(0, true);
        }
        runner.Step();
        // Read before the release is queued; a button that clicks on release would still show 0
        // here.
        EXPECT_EQ(clicks, c.clicksWhileDown) << "on the frame the pointer went down";
        if (c.finger) {
            // The finger moves while down and is lifted a frame later at the same point, so the
            // slide is seen as a move and not just as a jump in the final event.
            input.QueueTouch(3, c.up, TouchPhase::Moved);
            runner.Step();
            input.QueueTouch(3, c.up, TouchPhase::Ended);
        } else {
            input.QueueMousePosition(c.up);
            input.QueueMouseButton(0, false);
        }
        runner.StepFrames(2);
        EXPECT_EQ(clicks, c.clicksAfterUp) << "after it came up";
        scene.DestroyImmediate(panel);
    }
}

// The margins shift the area the canvas lays out in, and the element's offset counts from there:
// 120 on the left and 50 at the bottom take the button from {20, 20} to {140, 70}, with its size
// unchanged. The click at {30, 30} then misses it. Margins of 1000 on both sides ask for 2000 of
// the 1920 pixels, so they are dropped.
TEST_F(Ui, ACanvasThatFitsTheSafeAreaLaysOutInsideTheScreensMargins) {
    // A button in the bottom-left corner, 20 canvas units in: at 1920x1080 one unit is a pixel.
    struct Case {
        const char* name;
        bool fit;
        Canvas::Insets insets;
        Rect screen;  // where the button lands, in pixels
        bool clickedAtTheEdge;
    };
    const Case cases[] = {
        {"no margins", true, {}, {20, 20, 200, 100}, true},
        {"a notch on the left and a home bar", true, {120, 0, 120, 50}, {140, 70, 200, 100}, false},
        {"margins ignored by a canvas that covers the whole screen", false, {120, 0, 120, 50}, {20, 20, 200, 100}, true},
        {"negative margins count as none", true, {-50, 0, 0, -9}, {20, 20, 200, 100}, true},
        {"margins that leave no room are ignored", true, {1000, 0, 1000, 0}, {20, 20, 200, 100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The insets are static and reach a canvas that already exists; `fitSafeArea` decides
        // whether that canvas heeds them.
        Canvas::SetSafeInsets(c.insets);
        canvas->GetComponent<Canvas>()->fitSafeArea = c.fit;
        int clicks = 0;
        Button& b = MakeButton("btnA", *canvas, {20, 20, 200, 100}, &clicks);
        // No frame has run since the insets changed, so the rectangle must come from the current
        // values and not from an earlier layout.
        const Rect r = b.Owner().GetComponent<UiRect>()->ScreenRect();
        EXPECT_NEAR(r.x, c.screen.x, 0.01f);
        EXPECT_NEAR(r.y, c.screen.y, 0.01f);
        EXPECT_NEAR(r.width, c.screen.width, 0.01f);
        EXPECT_NEAR(r.height, c.screen.height, 0.01f);
        runner.Step();
        MouseClick({30, 30}, {30, 30});
        EXPECT_EQ(clicks, c.clickedAtTheEdge ? 1 : 0) << "the pointer sees the button where it is drawn";
        scene.DestroyImmediate(b.Owner());
    }
    // Without this the last case's margins would carry over into later tests.
    Canvas::SetSafeInsets({});
}

// One counter runs through four situations on the same button, so the expected values are totals:
// 1 after the mouse, 2 after the finger, and still 2 after the cancelled touch and the hidden
// button.
TEST_F(Ui, QuickClicksTouchesAndAButtonHiddenMidClick) {
    int clicks = 0;
    Button& b = MakeButton("btnA", *canvas, {860, 490, 200, 100}, &clicks);
    runner.Step();

    // Down and up before one poll: a click all the same.
    input.QueueMousePosition({900, 500});
    // Position, press and release all wait in the queue when the loop next polls. Looking just at
    // the final state of the button would show it up and lose the click, so both edges have to
    // survive the poll.
    input.QueueMouseButton(0, true);
    input.QueueMouseButton(0, false);
    runner.StepFrames(2);
    EXPECT_EQ(clicks, 1);

    // A finger taps it; a second finger that went down elsewhere does not.
    input.QueueTouch(4, {880, 500}, TouchPhase::Began);
    // Finger 9 goes down at {10, 10} and later comes up on the button in the same frame as finger
    // 4. The press must be remembered per finger for the total to rise by exactly 1.
    input.QueueTouch(9, {10, 10}, TouchPhase::Began);
    runner.Step();
    input.QueueTouch(4, {890, 505}, TouchPhase::Ended);
    input.QueueTouch(9, {900, 500}, TouchPhase::Ended);
    runner.Step();
    EXPECT_EQ(clicks, 2);

    // A cancelled touch is no click.
    input.QueueTouch(5, {880, 500}, TouchPhase::Began);
    runner.Step();
    // The touch ends over the button, where an Ended phase would have clicked.
    input.QueueTouch(5, {880, 500}, TouchPhase::Canceled);
    runner.Step();
    EXPECT_EQ(clicks, 2);

    // Hidden between press and release: no click.
    input.QueueMousePosition({900, 500});
    input.QueueMouseButton(0, true);
    runner.Step();
    // The button has already taken the press by now, so the release has to find it inactive and
    // drop the click.
    b.Owner().SetActive(false);
    input.QueueMouseButton(0, false);
    runner.Step();
    // Shown again for one more frame, so that a press kept while it was hidden would come out as a
    // late click.
    b.Owner().SetActive(true);
    runner.Step();
    EXPECT_EQ(clicks, 2);
}

// The two buttons overlap in x 900 to 1100 and y 500 to 700. {950, 550} lies in that part, so the
// stacking alone decides. The counters run on through the test, and the expected values are
// totals.
TEST_F(Ui, TheTopmostElementTakesThePress) {
    int first = 0, second = 0, child = 0;
    Button& a = MakeButton("first", *canvas, {800, 400, 300, 300}, &first);
    Button& b = MakeButton("second", *canvas, {900, 500, 300, 300}, &second);
    runner.Step();

    MouseClick({950, 550}, {950, 550});
    EXPECT_EQ(second, 1) << "the later sibling is on top";
    EXPECT_EQ(first, 0);

    // Moving `b` to the start of the sibling list puts it beneath `a`, because later siblings lie
    // over earlier ones.
    b.GetTransform().SetAsFirstSibling();
    MouseClick({950, 550}, {950, 550});
    EXPECT_EQ(first, 1) << "after reordering the other one is on top";

    // An image on top of a button blocks it, unless it is not a raycast target.
    SceneObject& cover = MakeElement("cover", *canvas, {0, 0, 850, 1080});
    // {820, 420} lies under the cover, which reaches to x 850, and in the first button, but not in
    // the second, which starts at x 900.
    Image& coverImage = cover.AddComponent<Image>();
    MouseClick({820, 420}, {820, 420});
    EXPECT_EQ(first, 1);
    coverImage.raycastTarget = false;
    MouseClick({820, 420}, {820, 420});
    EXPECT_EQ(first, 2);

    // A press on an image inside a button (even where it sticks out) clicks that button.
    SceneObject& icon = MakeElement("icon", a.Owner(), {-100, 0, 120, 50});
    // The icon's -100 counts from the button's left edge at 800, so it spans x 700 to 820 on
    // screen. {750, 420} is outside the button's own rectangle, and the press has to climb from
    // the icon to its parent. The cover spans this point too but lets presses through by now.
    icon.AddComponent<Image>();
    MouseClick({750, 420}, {750, 420});
    EXPECT_EQ(first, 3);
    EXPECT_EQ(child, 0);

    // A canvas with a higher order is on top of one made later.
    SceneObject& overlay = MakeCanvas("Overlay", 5);
    // This canvas is made after the overlay but has order 1 against 5, and both buttons fill the
    // same rectangle, so creation order and sort order disagree. `child` counts the clicks on this
    // lower button.
    MakeButton("under", MakeCanvas("Later", 1), {0, 900, 200, 180}, &child);
    int over = 0;
    MakeButton("over", overlay, {0, 900, 200, 180}, &over);
    runner.Step();
    MouseClick({100, 1000}, {100, 1000});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(child, 0);
}

// Scene handlers and code handlers are kept apart. In spite of its name, RemoveAllHandlers clears
// just the code handlers, which lets code rebind a button without losing what the scene wired up.
TEST_F(Ui, ReplacingCodeHandlersKeepsTheSceneHandlers) {
    // This `scene` is a counter and hides the fixture's Scene reference within the test.
    int scene = 0, first = 0, second = 0;
    SceneObject& o = MakeElement("btnStart", *canvas, {0, 0, 100, 100});
    // No Image is added here, and the mouse click further down is still expected to reach the
    // button.
    Button& b = o.AddComponent<Button>();
    b.onClick.AddSceneHandler([&] { ++scene; });
    b.onClick.AddHandler([&] { ++first; });
    runner.Step();
    EXPECT_TRUE(b.Click());
    EXPECT_EQ(scene, 1);
    EXPECT_EQ(first, 1);

    // What installing a handler does: drop the code handlers, add the new one.
    for (int i = 0; i < 2; ++i) {
        // The second turn removes what the first one added, so one mouse click raises `second` by
        // 1 and not by 2.
        b.onClick.RemoveAllHandlers();
        b.onClick.AddHandler([&] { ++second; });
    }
    MouseClick({50, 50}, {50, 50});
    EXPECT_EQ(scene, 2) << "the scene's handler stays";
    EXPECT_EQ(first, 1) << "the old code handler is gone";
    EXPECT_EQ(second, 1) << "installed twice, runs once";

    b.interactable = false;
    // Click returns whether the click was carried out; a refused one runs no handler, so `scene`
    // stays at 2.
    EXPECT_FALSE(b.Click()) << "code clicks obey interactable too";
    EXPECT_EQ(scene, 2);
}

namespace {
// A component that counts the clicks of a button it listens to, bound to itself.
class ClickCounter : public Behaviour<ClickCounter> {
public:
    // Must be set before the first click, since the handler writes through it.
    int* clicks = nullptr;
    // Replaces the button's earlier code handlers. The second argument of AddHandler ties the
    // handler to this component, so it can be dropped once the component is destroyed; the
    // captured `this` alone would not tell the button about that.
    void Listen(Button& b) {
        b.onClick.RemoveAllHandlers();
        b.onClick.AddHandler([this] { ++*clicks; }, this);
    }
};
}  // namespace

TEST_F(Ui, ADestroyedComponentsButtonHandlerNeverRunsAndOneAddedDuringAClickWaitsForTheNext) {
    SceneObject& o = MakeElement("btnStart", *canvas, {0, 0, 100, 100});
    Button& b = o.AddComponent<Button>();
    int clicks = 0, scene = 0;
    // This handler has no owner, so the counts part ways after the destruction: the second mouse
    // click and the code click take `scene` from 1 to 3 while `clicks` stays at 1.
    b.onClick.AddSceneHandler([&] { ++scene; });
    auto& counter = runner.GetScene().CreateObject("controller").AddComponent<ClickCounter>();
    counter.clicks = &clicks;
    counter.Listen(b);
    runner.Step();
    MouseClick({50, 50}, {50, 50});
    EXPECT_EQ(clicks, 1);

    runner.GetScene().Destroy(counter.Owner());
    runner.Step();  // freed at the end of the frame: the handler's `this` is gone
    MouseClick({50, 50}, {50, 50});
    EXPECT_TRUE(b.Click());
    EXPECT_EQ(clicks, 1) << "a handler ran for a destroyed component";
    EXPECT_EQ(scene, 3) << "the scene's handler runs on";

    int later = 0;
    // The outer handler adds a new inner one whenever it runs. A click must run just the handlers
    // present when it began, so `later` stays 0 at first. The second click runs the one inner
    // handler left by the first and adds another that has to wait, which gives 1 and not 2.
    b.onClick.AddHandler([&] { b.onClick.AddHandler([&] { ++later; }); });
    EXPECT_TRUE(b.Click());
    EXPECT_EQ(later, 0) << "added during the click";
    EXPECT_TRUE(b.Click());
    EXPECT_EQ(later, 1);
}

// The elements do not overlap, so a point meets at most one of them and a wrong answer leads
// straight to the rule that failed.
TEST_F(Ui, PointerOverInterfaceForTheMouseAndEachFinger) {
    SceneObject& panel = MakeElement("panel", *canvas, {0, 0, 400, 400});
    panel.AddComponent<Image>();
    MakeElement("caption", *canvas, {500, 0, 200, 100}).AddComponent<Label>().SetText("no raycast");
    // A label needs this flag switched on to catch the pointer, unlike an image; the caption above
    // keeps the default and is expected to miss.
    MakeElement("link", *canvas, {800, 0, 200, 100}).AddComponent<Label>().raycastTarget = true;
    SceneObject& ghost = MakeElement("ghost", *canvas, {1100, 0, 200, 100});
    ghost.AddComponent<Image>();
    ghost.AddComponent<GroupAlpha>().blocksRaycasts = false;
    SceneObject& hidden = MakeElement("hidden", *canvas, {1400, 0, 200, 100});
    hidden.AddComponent<Image>();
    hidden.SetActive(false);
    // Created without a parent, so there is no canvas above it. A rectangle and an Image are not
    // enough to be hit.
    SceneObject& world = scene.CreateObject("world");
    world.AddComponent<UiRect>().Place({0, 0}, {1600, 0}, {200, 100}, {0, 0});
    world.AddComponent<Image>();
    runner.Step();

    EXPECT_FALSE(UiPointer::IsPointerOverUi(UiPointer::kMouse)) << "no mouse has reported yet";

    struct Case {
        Vec2 at;
        bool over;
        const char* what;
    };
    const Case cases[] = {
        {{100, 100}, true, "an image"},      {{600, 50}, false, "a label that is no raycast target"},
        {{900, 50}, true, "a raycast label"}, {{1200, 50}, false, "under a group that lets rays through"},
        {{1500, 50}, false, "an inactive image"}, {{1700, 50}, false, "an image on no canvas"},
        {{1000, 800}, false, "empty space"},
    };
    for (const Case& c : cases) {
        input.QueueMousePosition(c.at);
        runner.Step();
        // This call goes by the position last polled for the pointer, while HitTest takes a point
        // directly; the two must agree.
        EXPECT_EQ(UiPointer::IsPointerOverUi(UiPointer::kMouse), c.over) << c.what;
        EXPECT_EQ(UiPointer::HitTest(c.at) != nullptr, c.over) << c.what;
    }

    // The last case left the mouse at {1000, 800}, and the mouse check below relies on it: fingers
    // have positions of their own and must not move the mouse.
    input.QueueTouch(5, {200, 200}, TouchPhase::Began);
    input.QueueTouch(6, {1000, 800}, TouchPhase::Began);
    runner.Step();
    EXPECT_TRUE(UiPointer::IsPointerOverUi(5));
    EXPECT_FALSE(UiPointer::IsPointerOverUi(6));
    EXPECT_FALSE(UiPointer::IsPointerOverUi(9)) << "no such finger";
    EXPECT_FALSE(UiPointer::IsPointerOverUi(UiPointer::kMouse)) << "the mouse is still over empty space";
    EXPECT_EQ(UiPointer::HitTest({200, 200}), &panel);
}

namespace {

// Writes one label per frame number in the immediate-mode pass, like a frame-rate display.
class GuiWriter : public Behaviour<GuiWriter> {
public:
    int frame = 0;
    // Counts before drawing, so the first frame is 1, in step with the test's loop. The number of
    // labels runs 1, 2, 0, 1, 2, 0, 1. Frame 2 writes "FPS: 20" and "FPS: 21", so a label left
    // over from another frame would show by its text.
    void DrawImmediate() override {
        ++frame;
        GuiStyle style;
        style.fontSize = 50;
        style.textColor = Color::White();
        for (int i = 0; i < frame % 3; ++i)
            Gui::Label({0, 50.0f * i, 100, 50}, "FPS: " + std::to_string(frame * 10 + i), style);
    }
};

}  // namespace

// The list is read after the step that filled it, so the commands have to last until the next
// frame. Frames 3 and 6 draw nothing and must still leave an empty list, so clearing cannot depend
// on new labels coming in.
TEST_F(Ui, ImmediateLabelsAreCollectedEachFrameAndClearedAtTheNext) {
    scene.CreateObject("fps").AddComponent<GuiWriter>();
    for (int frame = 1; frame <= 7; ++frame) {
        runner.Step();
        const auto& commands = Gui::Commands();
        ASSERT_EQ(commands.size(), static_cast<size_t>(frame % 3)) << "frame " << frame;
        for (size_t i = 0; i < commands.size(); ++i) {
            EXPECT_EQ(commands[i].kind, GuiCommandKind::Label);
            EXPECT_EQ(Gui::Text(commands[i]), "FPS: " + std::to_string(frame * 10 + static_cast<int>(i)));
            EXPECT_EQ(commands[i].rect, Rect(0, 50.0f * i, 100, 50));
            EXPECT_EQ(commands[i].style.fontSize, 50);
            EXPECT_EQ(commands[i].style.textColor, Color::White());
        }
    }

    EXPECT_EQ(Gui::ActiveControl(), 0);
    Gui::SetActiveControl(12);
    runner.Step();
    EXPECT_EQ(Gui::ActiveControl(), 12) << "the active control outlives the frame";
    // The value is kept across frames, so it is put back before other tests run.
    Gui::SetActiveControl(0);
    EXPECT_EQ(Gui::ActiveControl(), 0);
}
