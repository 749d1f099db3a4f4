// The scene view's handles through the editor model: which handle is under the pointer, drags
// that land exactly on the grid (and off it with the key held), turns and scales in grid steps,
// one undo step a drag; interface elements picked by their screen rectangles; F framing.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/EditorModel.h"
#include "support/GameContent.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/UiRect.h"

using editor::Handle;
using editor::HandleLayout;
using editor::HandleTool;

namespace {

// A camera looking along z at the origin and one object off the grid.
std::string SceneText() {
    eng::RegisterEngineComponents();
    eng::Engine engine;
    eng::Scene& s = engine.GetScene();
    eng::SceneObject& cam = s.CreateObject(eng::Camera::kMainName);
    cam.AddComponent<eng::Camera>().orthographicSize = 5;
    cam.GetTransform().SetPosition({0, 0, -10});
    s.CreateObject("Box").GetTransform().SetPosition({0.3f, 0.1f, 0});
    return eng::SaveSceneText(s).value_or("");
}

struct HandlesFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(model.OpenBytes(SceneText(), "Handles.scene.json"));
        Reacquire();
        model.Select(box);
        file = model.Bytes();
    }
    // After a load (undo makes a new engine): the object again, and the view's size, which
    // the window sets every frame.
    void Reacquire() {
        eng::Camera::SetScreenSize({800, 600});
        box = model.GetScene().FindObject("Box");
        ASSERT_NE(box, nullptr);
    }
    HandleLayout Layout() {
        const auto l = model.Handles();
        EXPECT_TRUE(l.has_value());
        return l.value_or(HandleLayout{});
    }
    // Grabs `handle` at `from`, drags to `to` in three steps, lets go.
    void Drag(Handle handle, eng::Vec2 from, eng::Vec2 to, bool snapping = true) {
        ASSERT_TRUE(model.GrabHandle(handle, from));
        for (float f : {0.3f, 0.7f, 1.0f}) model.DragHandle(from + (to - from) * f, snapping);
        model.ReleaseHandle();
    }
    editor::EditorModel model{editor::SceneFilesFormat()};
    eng::SceneObject* box = nullptr;
    std::string file;
};

bool OnGrid(float v, float step) { return std::abs(v / step - std::round(v / step)) < 1e-6f; }

}  // namespace

TEST_F(HandlesFixture, TheHandleUnderThePointerIsTheOneDrawnThere) {
    const HandleLayout l = Layout();
    ASSERT_TRUE(l.xDir && l.yDir) << "both axes lie across a view along z";
    EXPECT_NEAR(l.xDir->x, 1, 1e-4);
    EXPECT_NEAR(l.yDir->y, 1, 1e-4);
    const eng::Vec2 o = l.origin;
    struct Case {
        HandleTool tool;
        eng::Vec2 at;
        Handle want;
    } cases[] = {
        {HandleTool::Move, o, Handle::MoveFree},
        {HandleTool::Move, l.XEnd(), Handle::MoveX},
        {HandleTool::Move, o + eng::Vec2{50, 5}, Handle::MoveX},
        {HandleTool::Move, o + eng::Vec2{-4, 60}, Handle::MoveY},
        {HandleTool::Move, o + eng::Vec2{60, 60}, Handle::None},
        {HandleTool::Move, o + eng::Vec2{-50, 0}, Handle::None},  // the arm points one way only
        {HandleTool::Rotate, o + eng::Vec2{0, -HandleLayout::kRing}, Handle::Rotate},
        {HandleTool::Rotate, o, Handle::None},
        {HandleTool::Scale, l.YEnd(), Handle::ScaleY},
        {HandleTool::Scale, o, Handle::ScaleAll},
    };
    for (const Case& c : cases) {
        model.SetTool(c.tool);
        EXPECT_EQ(model.HandleUnder(c.at), c.want) << c.at.x - o.x << "," << c.at.y - o.y;
    }
    model.Select(nullptr);
    EXPECT_EQ(model.HandleUnder(o), Handle::None) << "no selection, no handles";
}

TEST_F(HandlesFixture, SnappedDragsLandExactlyOnTheGridAndTheKeyHoldsItOff) {
    const HandleLayout l = Layout();
    // Along x: only x moves, onto the grid; y keeps its off-grid value.
    Drag(Handle::MoveX, l.origin + eng::Vec2{30, 0}, l.origin + eng::Vec2{30 + 77.7f, 13});
    eng::Vec3 p = box->GetTransform().LocalPosition();
    EXPECT_TRUE(OnGrid(p.x, 0.25f)) << p.x;
    EXPECT_GT(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 0.1f);
    EXPECT_FLOAT_EQ(p.z, 0);
    // The file holds the exact numbers, and the drag is one undo step.
    char want[64];
    std::snprintf(want, sizeof want, "\"position\": [%g, 0.1, 0]", p.x);
    EXPECT_NE(model.Bytes().find(want), std::string::npos) << want << "\n" << model.Bytes();
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Bytes(), file);
    Reacquire();
    EXPECT_EQ(model.Selected(), box);

    // Freely, by the body: both x and y on the grid, z untouched.
    Drag(Handle::MoveFree, l.origin, l.origin + eng::Vec2{-123.4f, 56.7f});
    p = box->GetTransform().LocalPosition();
    EXPECT_TRUE(OnGrid(p.x, 0.25f) && OnGrid(p.y, 0.25f)) << p.x << "," << p.y;
    EXPECT_FLOAT_EQ(p.z, 0);

    // With the key held the drag follows the pointer off the grid.
    const eng::Vec3 before = box->GetTransform().LocalPosition();
    const HandleLayout moved = Layout();
    Drag(Handle::MoveY, moved.origin + eng::Vec2{0, 20}, moved.origin + eng::Vec2{0, 20 + 7.3f}, false);
    p = box->GetTransform().LocalPosition();
    const float perPixel = 10.0f / 600;  // an orthographic size of 5 over 600 pixels
    EXPECT_NEAR(p.y - before.y, 7.3f * perPixel, 1e-4);
    EXPECT_FALSE(OnGrid(p.y, 0.25f));

    // A coarser grid is a setting.
    model.Snap().move = 1;
    Drag(Handle::MoveX, Layout().origin, Layout().origin + eng::Vec2{140, 0});
    EXPECT_TRUE(OnGrid(box->GetTransform().LocalPosition().x, 1)) << box->GetTransform().LocalPosition().x;
}

TEST_F(HandlesFixture, TurnsAndScalesComeInGridSteps) {
    model.SetTool(HandleTool::Rotate);
    const HandleLayout l = Layout();
    const float r = HandleLayout::kRing;
    // A little more than a quarter turn against the clock on the view: 90 degrees exactly.
    Drag(Handle::Rotate, l.origin + eng::Vec2{r, 0}, l.origin + eng::Vec2{-r * 0.1f, r});
    const eng::Vec3 right = box->GetTransform().Right();
    const eng::Vec3 onView = model.View().ToPixel(box->GetTransform().Position() + right) - model.View().ToPixel(box->GetTransform().Position());
    EXPECT_NEAR(onView.x, 0, 1e-2) << "the object's x axis now points up the view";
    EXPECT_GT(onView.y, 0);
    const eng::Vec3 euler = box->GetTransform().LocalEulerAngles();
    EXPECT_NEAR(std::fmod(euler.z + 360, 90), 0, 1e-3) << euler.z;

    model.SetTool(HandleTool::Scale);
    const HandleLayout s = Layout();
    // Half an arm's length out along y: half as large again, on the 0.1 grid.
    Drag(Handle::ScaleY, s.YEnd(), s.YEnd() + *s.yDir * (HandleLayout::kArm * 0.52f));
    EXPECT_FLOAT_EQ(box->GetTransform().LocalScale().y, 1.5f);
    EXPECT_FLOAT_EQ(box->GetTransform().LocalScale().x, 1);
    Drag(Handle::ScaleAll, s.origin, s.origin - eng::Vec2{1, 1}.Normalized() * (HandleLayout::kArm * 0.42f));
    EXPECT_FLOAT_EQ(box->GetTransform().LocalScale().x, 0.6f);
    EXPECT_FLOAT_EQ(box->GetTransform().LocalScale().y, 0.9f) << "1.5 times 0.58, on the grid";
}

TEST(InterfacePickingTest, TheStartButtonIsPickedByItsScreenRectangleAndFFramesTheMonster) {
    editor::EditorModel model(editor::SceneFilesFormat(), GameContentHooks());
    std::string why;
    ASSERT_TRUE(model.Open(DUEL_SOURCE_DIR "/Resources/Scenes/Duel.scene.json", &why)) << why;
    eng::Camera::SetScreenSize({1280, 720});
    model.Frame(1.0f / 60);
    eng::SceneObject* start = model.GetScene().FindObject("btnStart");
    ASSERT_NE(start, nullptr);
    const eng::Rect r = start->GetComponent<eng::UiRect>()->ScreenRect();
    ASSERT_GT(r.width, 0);
    EXPECT_EQ(model.View().Pick(model.GetScene(), r.Center()), start) << "the button, not the text on it nor the sky";
    EXPECT_EQ(model.View().Pick(model.GetScene(), {r.x + 2, r.y + 2}), start);

    eng::SceneObject* monster = model.GetScene().FindObject("Monster");
    ASSERT_NE(monster, nullptr);
    model.Select(monster);
    model.View().Pan({400, -300});
    ASSERT_TRUE(model.FrameSelection());
    const std::optional<eng::Bounds> drawn = editor::DrawnBounds(*monster);
    ASSERT_TRUE(drawn.has_value());
    const eng::Vec3 centre = model.View().ToPixel(drawn->center);
    EXPECT_NEAR(centre.x, 640, 1);
    EXPECT_NEAR(centre.y, 360, 1);
    // All it draws is inside the view.
    for (eng::Vec3 corner : {drawn->Min(), drawn->Max()}) {
        const eng::Vec3 p = model.View().ToPixel(corner);
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, 1280);
        EXPECT_GT(p.y, 0);
        EXPECT_LT(p.y, 720);
    }
}
