// Canvas scaling, rectangle layout, image fill and group alpha, on real scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

using namespace eng;

namespace {

// The screen size is one setting for the whole program; every test leaves it as it found it.
struct UiLayout : ::testing::Test {
    // The runner has to come before the scene reference, since members are initialised in the
    // order they are declared and the reference is taken from it.
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    // The size is set both before and after each test, so the expected pixels hold whatever ran
    // earlier and no later test inherits an odd screen.
    void SetUp() override { Camera::SetScreenSize({1920, 1080}); }
    void TearDown() override { Camera::SetScreenSize({1920, 1080}); }

    SceneObject& MakeCanvas() {
        SceneObject& o = scene.CreateObject("Canvas");
        o.AddComponent<Canvas>();
        return o;
    }
    // The parent is given at creation, as a rectangle is resolved from its place in the hierarchy.
    // It can be any scene object, with a rect of its own or without.
    UiRect& MakeRect(const char* name, SceneObject& parent) {
        return scene.CreateObject(name, &parent.GetTransform()).AddComponent<UiRect>();
    }
};

void ExpectRect(Rect got, Rect want) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << "x";
    EXPECT_NEAR(got.y, want.y, 1e-3) << "y";
    EXPECT_NEAR(got.width, want.width, 1e-3) << "width";
    EXPECT_NEAR(got.height, want.height, 1e-3) << "height";
}

}  // namespace

TEST_F(UiLayout, CanvasScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        Vec2 screen;
        // 0 follows the width ratio and 1 the height ratio. In between they are blended by their
        // logarithms: ratios of 1.25 and 1 at 0.5 give the square root of 1.25, about 1.118, not
        // the average of 1.125.
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1920, 1080}, 0, 1},
        {{3840, 2160}, 0, 2},
        {{1280, 720}, 1, 2.0f / 3},
        {{2400, 1080}, 0, 1.25f},               // a wide phone, matched by width
        {{2400, 1080}, 1, 1},                   // ... and by height
        {{2400, 1080}, 0.5f, std::sqrt(1.25f)}, // ... half way, on a logarithmic scale
        {{1080, 1920}, 0.5f, 1},                // portrait: the ratios 0.5625 and 1.78 balance
        {{2048, 1536}, 0, 2048 / 1920.0f},      // a 4:3 tablet
    };
    SceneObject& canvasObject = MakeCanvas();
    Canvas& canvas = *canvasObject.GetComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        Camera::SetScreenSize(c.screen);
        // No frame is run after the change, so the canvas has to answer from the current settings
        // rather than from values worked out in an earlier update.
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5);
        // The size is in canvas units, so dividing by the scale recovers it: 2400 x 1080 at 1.25
        // is a canvas of 1920 x 864. The screen rectangle stays in pixels and covers the whole
        // screen at any scale.
        EXPECT_NEAR(canvas.Size().x, c.screen.x / c.scale, 1e-2);
        EXPECT_NEAR(canvas.Size().y, c.screen.y / c.scale, 1e-2);
        ExpectRect(canvas.ScreenRect(), {0, 0, c.screen.x, c.screen.y});
    }
}

TEST_F(UiLayout, RectsResolveThroughAnchorsPivotsParentsAndScale) {
    struct Case {
        const char* name;
        Vec2 screen;
        // Builds the rectangle to be measured and returns it. The fixture is passed in because the
        // lambdas capture nothing and still need its helpers.
        std::function<UiRect&(UiLayout&, SceneObject& canvas)> build;
        Rect expected;  // screen pixels
    };
    const std::vector<Case> cases = {
        {"fixed size at the centre", {1920, 1080},
         [](UiLayout& t, SceneObject& c) -> UiRect& {
             UiRect& r = t.MakeRect("r", c);
             // Without a fourth argument the pivot is the centre, so half the size comes off on
             // each axis: 960 - 100 = 860 and 540 - 50 = 490.
             r.Place({0.5f, 0.5f}, {0, 0}, {200, 100});
             return r;
         },
         {860, 490, 200, 100}},
        {"bottom-left corner, pivot at its corner", {1920, 1080},
         [](UiLayout& t, SceneObject& c) -> UiRect& {
             UiRect& r = t.MakeRect("r", c);
             r.Place({0, 0}, {10, 20}, {100, 50}, {0, 0});
             return r;
         },
         {10, 20, 100, 50}},
        {"top-right corner, moved inwards", {1920, 1080},
         [](UiLayout& t, SceneObject& c) -> UiRect& {
             UiRect& r = t.MakeRect("r", c);
             // The pivot is the rect's own top-right corner, placed 10 inside the screen's: x is
             // 1920 - 10 - 100 = 1810 and y is 1080 - 10 - 50 = 1020. y grows upwards.
             r.Place({1, 1}, {-10, -10}, {100, 50}, {1, 1});
             return r;
         },
         {1810, 1020, 100, 50}},
        {"stretched with a margin", {1920, 1080},
         [](UiLayout& t, SceneObject& c) -> UiRect& {
             UiRect& r = t.MakeRect("r", c);
             // The margin comes off both sides, so the width is 1920 - 2 * 20 = 1880 and the
             // height 1080 - 40 = 1040.
             r.Stretch(20);
             return r;
         },
         {20, 20, 1880, 1040}},
        {"a bar along the top edge", {1920, 1080},
         [](UiLayout& t, SceneObject& c) -> UiRect& {
             UiRect& r = t.MakeRect("r", c);
             r.anchorMin = {0, 1};
             r.anchorMax = {1, 1};
             r.pivot = {0.5f, 1};
             // Size is added to the span between the anchors. Across, they are a full width apart,
             // so 0 means 1920; vertically they coincide, so 80 is the height itself. The pivot at
             // the top edge puts the bottom at 1080 - 80 = 1000.
             r.size = {0, 80};
             return r;
         },
         {0, 1000, 1920, 80}},
        {"a child inside its parent", {1920, 1080},
         [](UiLayout& t, SceneObject& c) -> UiRect& {
             UiRect& p = t.MakeRect("p", c);
             p.Place({0.5f, 0.5f}, {0, 0}, {200, 100});
             UiRect& r = t.MakeRect("r", p.Owner());
             // The offset counts from the parent's lower-left corner at (860, 490), which gives
             // (870, 500).
             r.Place({0, 0}, {10, 10}, {50, 20}, {0, 0});
             return r;
         },
         {870, 500, 50, 20}},
        {"a child of a parent scaled twice about its centre", {1920, 1080},
         [](UiLayout& t, SceneObject& c) -> UiRect& {
             UiRect& p = t.MakeRect("p", c);
             p.Place({0.5f, 0.5f}, {0, 0}, {200, 100});
             // The parent grows about its pivot to 400 x 200 with its corner at (760, 440). The
             // child's offset and size double as well: 760 + 20 = 780, 440 + 20 = 460, and 100 x
             // 40.
             p.GetTransform().SetLocalScale({2, 2, 1});
             UiRect& r = t.MakeRect("r", p.Owner());
             r.Place({0, 0}, {10, 10}, {50, 20}, {0, 0});
             return r;
         },
         {780, 460, 100, 40}},
        {"an object without a rect passes its parent's through", {1920, 1080},
         [](UiLayout& t, SceneObject& c) -> UiRect& {
             UiRect& p = t.MakeRect("p", c);
             p.Place({0, 0}, {100, 100}, {400, 400}, {0, 0});
             // The group has no rect, so the stretched child measures against the 400 x 400
             // grandparent: 100 + 50 = 150 and 400 - 2 * 50 = 300.
             SceneObject& group = t.scene.CreateObject("group", &p.GetTransform());
             UiRect& r = t.MakeRect("r", group);
             r.Stretch(50);
             return r;
         },
         {150, 150, 300, 300}},
        {"half-size screen halves everything", {960, 540},
         [](UiLayout& t, SceneObject& c) -> UiRect& {
             UiRect& r = t.MakeRect("r", c);
             // The canvas scale is 0.5, so the size becomes 100 x 50 around the screen centre
             // (480, 270), which puts the corner at (430, 245).
             r.Place({0.5f, 0.5f}, {0, 0}, {200, 100});
             return r;
         },
         {430, 245, 100, 50}},
        {"a wide phone matched by height keeps the layout centred", {2400, 1080},
         [](UiLayout& t, SceneObject& c) -> UiRect& {
             // Matched by height the scale is 1 and the canvas is 2400 wide, so the centred rect
             // starts at 1200 - 100 = 1100. Matched by width everything would be 1.25 times as
             // large.
             c.GetComponent<Canvas>()->matchWidthOrHeight = 1;
             UiRect& r = t.MakeRect("r", c);
             r.Place({0.5f, 0}, {0, 40}, {200, 100}, {0.5f, 0});
             return r;
         },
         {1100, 40, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera::SetScreenSize(c.screen);
        SceneObject& canvas = MakeCanvas();
        UiRect& r = c.build(*this, canvas);
        EXPECT_TRUE(r.OnCanvas());
        ExpectRect(r.ScreenRect(), c.expected);
        // Takes the rectangles under the canvas with it, so the next case builds in a scene
        // without them.
        scene.DestroyImmediate(canvas);
    }
}

TEST_F(UiLayout, ARectOutsideACanvasHasNoScreenRect) {
    // Created at the root, with no canvas above it to give a scale or an area. The answer is an
    // empty rectangle, whatever Place has set.
    UiRect& r = scene.CreateObject("loose").AddComponent<UiRect>();
    r.Place({0, 0}, {10, 10}, {50, 50});
    EXPECT_FALSE(r.OnCanvas());
    EXPECT_EQ(r.ScreenRect(), Rect());
}

TEST_F(UiLayout, FillAmountIsStoredAsGivenAndDrawnClamped) {
    SceneObject& canvas = MakeCanvas();
    UiRect& r = MakeRect("bar", canvas);
    r.Place({0, 0}, {100, 200}, {400, 40}, {0, 0});
    Image& bar = r.Owner().AddComponent<Image>();
    struct Case {
        float fill;
        float drawn;
    };
    // Besides values beyond both ends there is a NaN, which has to be drawn as 0. It would slip
    // through a clamp that relied on plain comparisons, since those are all false for it.
    const Case cases[] = {
        {0.7f, 0.7f}, {0, 0}, {1, 1}, {-0.1f, 0}, {1.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        bar.fillAmount = c.fill;
        // A whole frame runs before the check, so a clamp written back into the field during an
        // update would show.
        runner.Step();
        // A NaN is not equal even to itself, so the unchanged value needs its own test here.
        if (std::isnan(c.fill))
            EXPECT_TRUE(std::isnan(bar.fillAmount));
        else
            EXPECT_EQ(bar.fillAmount, c.fill) << "kept unchanged";
        EXPECT_FLOAT_EQ(bar.DrawnFill(), c.drawn);
        // The fill shortens the width and keeps the left edge: 0.7 of 400 is 280, still starting
        // at x = 100.
        ExpectRect(bar.FilledScreenRect(), {100, 200, 400 * c.drawn, 40});
    }
}

TEST_F(UiLayout, GroupAlphaMultipliesDownTheHierarchy) {
    SceneObject& canvas = MakeCanvas();
    UiRect& panel = MakeRect("panel", canvas);
    GroupAlpha& outer = panel.Owner().AddComponent<GroupAlpha>();
    UiRect& row = MakeRect("row", panel.Owner());
    GroupAlpha& inner = row.Owner().AddComponent<GroupAlpha>();
    UiRect& icon = MakeRect("icon", row.Owner());
    Image& image = icon.Owner().AddComponent<Image>();
    image.color = {1, 1, 1, 0.8f};
    Label& label = MakeRect("label", row.Owner()).Owner().AddComponent<Label>();

    outer.SetAlpha(0.5f);
    inner.SetAlpha(0.5f);
    // The canvas is above both groups and stays at 1, as alpha passes downwards only. The icon
    // lies under both and gets 0.5 * 0.5 = 0.25; with its own 0.8 it is drawn at 0.2.
    EXPECT_FLOAT_EQ(GroupAlpha::EffectiveAlpha(canvas), 1);
    EXPECT_FLOAT_EQ(GroupAlpha::EffectiveAlpha(panel.Owner()), 0.5f);
    EXPECT_FLOAT_EQ(GroupAlpha::EffectiveAlpha(icon.Owner()), 0.25f);
    EXPECT_FLOAT_EQ(image.DrawColor().a, 0.2f) << "the image's own alpha times the groups'";
    EXPECT_FLOAT_EQ(label.GroupAlphaFactor(), 0.25f);

    inner.SetEnabled(false);
    EXPECT_FLOAT_EQ(GroupAlpha::EffectiveAlpha(icon.Owner()), 0.5f) << "a disabled group has no effect";
    inner.SetEnabled(true);

    // Unlike an image's fill amount, a group's alpha is clamped when it is set, so reading it back
    // gives 1 and not 1.7.
    outer.SetAlpha(1.7f);
    EXPECT_FLOAT_EQ(outer.Alpha(), 1);
    inner.SetAlpha(-2);
    EXPECT_FLOAT_EQ(inner.Alpha(), 0);
    EXPECT_FLOAT_EQ(GroupAlpha::EffectiveAlpha(icon.Owner()), 0);

    // Interaction and hit-testing flags: any group above that says no wins.
    EXPECT_TRUE(GroupAlpha::Interactable(icon.Owner()));
    outer.interactable = false;
    EXPECT_FALSE(GroupAlpha::Interactable(icon.Owner()));
    // The canvas sits above the group that said no, so it keeps its own answer. The same holds
    // below for the panel when the inner group stops blocking raycasts.
    EXPECT_TRUE(GroupAlpha::Interactable(canvas));
    inner.blocksRaycasts = false;
    EXPECT_FALSE(GroupAlpha::BlocksRaycasts(icon.Owner()));
    EXPECT_TRUE(GroupAlpha::BlocksRaycasts(panel.Owner()));
}

TEST_F(UiLayout, GroupAlphaFollowsReparentingAddedRemovedAndClonedGroups) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& faded = MakeRect("faded", canvas).Owner();
    faded.AddComponent<GroupAlpha>().SetAlpha(0.5f);
    SceneObject& plain = MakeRect("plain", canvas).Owner();
    SceneObject& row = MakeRect("row", plain).Owner();
    SceneObject& leaf = MakeRect("leaf", row).Owner();
    // Filled in by the case that adds the group and used by a later one to destroy it, so the
    // cases cannot be reordered freely.
    GroupAlpha* added = nullptr;
    SceneObject* copyLeaf = nullptr;

    // Every case asks first, so a value kept from before the change would show.
    struct Case {
        const char* change;
        std::function<void()> apply;
        float leaf;
    };
    // Each case builds on the tree the earlier ones left. With the row under the faded panel the
    // leaf has 0.5; the row's own 0.4 makes it 0.2; the panel at 0.25 makes it 0.1. Once the row's
    // group is gone, 0.25 remains.
    const std::vector<Case> cases = {
        {"as built", [] {}, 1},
        {"the row moves under the faded panel", [&] { row.GetTransform().SetParent(&faded.GetTransform()); }, 0.5f},
        {"a group is added on the row", [&] { (added = &row.AddComponent<GroupAlpha>())->SetAlpha(0.4f); }, 0.2f},
        {"the faded panel fades further", [&] { faded.GetComponent<GroupAlpha>()->SetAlpha(0.25f); }, 0.1f},
        {"the leaf moves to the plain panel", [&] { leaf.GetTransform().SetParent(&plain.GetTransform()); }, 1},
        {"and back under the row", [&] { leaf.GetTransform().SetParent(&row.GetTransform()); }, 0.1f},
        {"the row's group goes", [&] { scene.DestroyImmediate(*added); }, 0.25f},
        {"the panel's group is disabled", [&] { faded.GetComponent<GroupAlpha>()->SetEnabled(false); }, 1},
        {"and enabled", [&] { faded.GetComponent<GroupAlpha>()->SetEnabled(true); }, 0.25f},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_FLOAT_EQ(GroupAlpha::EffectiveAlpha(leaf), c.leaf) << c.change;
    }

    // A copy of the faded panel's tree under the plain one: the copy's group and the parent's.
    plain.AddComponent<GroupAlpha>().SetAlpha(0.5f);
    // By now the row is back under the faded panel without a group of its own. The copy's 0.25 and
    // the new parent's 0.5 multiply to 0.125.
    SceneObject& copy = scene.Clone(faded, &plain.GetTransform());
    // Goes down two levels by first child, panel to row to leaf. The name check after it guards
    // against measuring another object.
    copyLeaf = &copy.GetTransform().Child(0)->Owner().GetTransform().Child(0)->Owner();
    EXPECT_EQ(copyLeaf->Name(), "leaf");
    EXPECT_FLOAT_EQ(GroupAlpha::EffectiveAlpha(*copyLeaf), 0.125f);
    // Changing the copy must not reach the original: the copied leaf goes to 1 * 0.5, while the
    // original stays at 0.25.
    copy.GetComponent<GroupAlpha>()->SetAlpha(1);
    EXPECT_FLOAT_EQ(GroupAlpha::EffectiveAlpha(*copyLeaf), 0.5f);
    EXPECT_FLOAT_EQ(GroupAlpha::EffectiveAlpha(leaf), 0.25f) << "the original is its own";
}

namespace {

// Placed on the same object as a label or an image, it shows whether that object was given the
// step in a frame, which depends on its neighbour having something to show.
class RenderCounter : public Behaviour<RenderCounter> {
public:
    int calls = 0;
    void BeforeRender() override { ++calls; }
};

}  // namespace

TEST_F(UiLayout, LabelsAndImagesTakeTheBeforeRenderStepWhileTheyShowSomething) {
    // A world-space label, as floating combat text is, and an image on a canvas.
    SceneObject& text = scene.CreateObject("damage");
    Label& label = text.AddComponent<Label>();
    RenderCounter& labelSteps = text.AddComponent<RenderCounter>();
    SceneObject& canvas = MakeCanvas();
    UiRect& r = MakeRect("bar", canvas);
    Image& image = r.Owner().AddComponent<Image>();
    RenderCounter& imageSteps = r.Owner().AddComponent<RenderCounter>();
    // The group sits on the canvas, above the image but not above the label, which stands alone in
    // the scene. Fading it may therefore change the image's result only.
    GroupAlpha& group = canvas.AddComponent<GroupAlpha>();

    struct Case {
        const char* name;
        std::function<void()> change;
        bool labelShows, imageShows;
    };
    // Changes add up from case to case: the text set in the second stays, and the last one
    // disables the label while the image is still showing from the step before.
    const std::vector<Case> cases = {
        {"an empty label shows nothing", [] {}, false, true},
        {"with text", [&] { label.SetText("2"); }, true, true},
        {"faded out", [&] { label.SetAlpha(0); }, false, true},
        {"back in", [&] { label.SetAlpha(1); }, true, true},
        {"an empty bar", [&] { image.fillAmount = -0.5f; }, true, false},
        {"a bar hidden by its group", [&] {
             // The fill is restored first, so that the group's alpha is the one thing hiding the
             // bar in this case.
             image.fillAmount = 0.5f;
             group.SetAlpha(0);
         }, true, false},
        {"shown again", [&] { group.SetAlpha(1); }, true, true},
        {"label disabled", [&] { label.SetEnabled(false); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Both counts are taken after the change and before the frame, so the difference is what
        // this single frame added: exactly one step when shown and none when hidden.
        int before = labelSteps.calls, beforeImage = imageSteps.calls;
        runner.Step();
        EXPECT_EQ(label.Visible(), c.labelShows);
        EXPECT_EQ(labelSteps.calls - before, c.labelShows ? 1 : 0);
        EXPECT_EQ(image.Visible(), c.imageShows);
        EXPECT_EQ(imageSteps.calls - beforeImage, c.imageShows ? 1 : 0);
    }
}
