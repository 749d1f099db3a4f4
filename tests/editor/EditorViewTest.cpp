// The scene view's camera: picking the object drawn on top under a pixel, panning and zooming
// without moving the scene's own camera, and the ray-box test picking rests on.
#include <gtest/gtest.h>

#include "editor/EditorView.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;

namespace {

struct ViewFixture : ::testing::Test {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    editor::EditorView view;
    std::shared_ptr<Sprite> square = Sprite::Create({"square", "", 0, 100, 100, {0, 0, 100, 100}, 100, {0.5f, 0.5f}});

    void SetUp() override {
        Camera::SetScreenSize({800, 600});
        SceneObject& cam = scene.CreateObject(Camera::kMainName);
        cam.AddComponent<Camera>().orthographicSize = 3;
        cam.GetTransform().SetPosition({0, 0, -10});
        view.FrameScene(scene);
    }
    // A one-unit square sprite at `at`.
    SceneObject& MakeSprite(const char* name, Vec3 at, int order = 0) {
        SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite = square;
        r.sortingOrder = order;
        return o;
    }
    Vec2 PixelOf(Vec3 world) const {
        const Vec3 p = view.ToPixel(world);
        return {p.x, p.y};
    }
};

}  // namespace

TEST_F(ViewFixture, PickFindsTheObjectDrawnOnTop) {
    SceneObject& back = MakeSprite("back", {0, 0, 0}, 0);
    SceneObject& front = MakeSprite("front", {0.4f, 0, 0}, 5);
    SceneObject& box = scene.CreateObject("box");
    box.GetTransform().SetPosition({-2, 1, 0});
    box.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    runner.Step();

    struct Case {
        Vec3 at;
        SceneObject* want;
    } cases[] = {
        {{-0.3f, 0, 0}, &back},  // only the back sprite there
        {{0.2f, 0, 0}, &front},  // both: the later order in layer wins
        {{0.8f, 0, 0}, &front},
        {{-2, 1, 0}, &box},      // a bare collider can be picked too
        {{2.5f, -2, 0}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.Pick(scene, PixelOf(c.at)), c.want) << c.at.x << "," << c.at.y;

    front.SetActive(false);
    EXPECT_EQ(view.Pick(scene, PixelOf({0.2f, 0, 0})), &back) << "inactive objects are not picked";
}

TEST_F(ViewFixture, PanAndZoomMoveTheViewNotTheScene) {
    Camera* main = Camera::Main();
    ASSERT_NE(main, nullptr);
    const Vec3 mainAt = main->GetTransform().Position();
    const Vec3 world{1, 1, 0};
    const Vec2 before = PixelOf(world);

    view.Pan({100, -50});
    const Vec2 panned = PixelOf(world);
    EXPECT_NEAR(panned.x - before.x, 100, 0.01f) << "the world follows the drag";
    EXPECT_NEAR(panned.y - before.y, -50, 0.01f);

    // Zooming in keeps the point under the cursor where it is and spreads the rest.
    view.Zoom(2, panned);
    const Vec2 zoomed = PixelOf(world);
    EXPECT_NEAR(zoomed.x, panned.x, 0.01f);
    EXPECT_NEAR(zoomed.y, panned.y, 0.01f);
    EXPECT_LT(view.Camera().orthographicSize, 3);
    EXPECT_GT(PixelOf({2, 1, 0}).x - zoomed.x, panned.x - before.x) << "one unit spans more pixels";

    EXPECT_EQ(main->GetTransform().Position(), mainAt);
    EXPECT_EQ(main->orthographicSize, 3);
}

TEST(RayHitsBoxTest, EntersFacingSidesAndMissesBehind) {
    const Bounds unit({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    const Bounds flat({0, 0, 0}, {0.5f, 0.5f, 0});
    struct Case {
        Ray ray;
        const Bounds* box;
        std::optional<float> want;
    } cases[] = {
        {{{0, 0, -5}, {0, 0, 1}}, &unit, 4.5f},
        {{{0, 0, -5}, {0, 0, 1}}, &flat, 5.0f},  // a flat sprite box
        {{{0.6f, 0, -5}, {0, 0, 1}}, &unit, std::nullopt},
        {{{0, 0, 5}, {0, 0, 1}}, &unit, std::nullopt},  // the box is behind
        {{{0, 0, 0}, {1, 0, 0}}, &unit, 0.0f},          // starting inside
        {{{-5, -5, 0}, {1, 1, 0}}, &unit, 4.5f},
    };
    for (const Case& c : cases) {
        const auto got = editor::RayHitsBox(c.ray, *c.box);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) {
            EXPECT_NEAR(*got, *c.want, 1e-4f);
        }
    }
}
