// Billboards facing the camera's way, the shadow set-up that removes itself, and the smoothed
// frame-rate display.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scripts/Mgr/BarrierMgr.h"
#include "Scripts/Mgr/CameraMgr.h"
#include "Scripts/Tool/BillBoard.h"
#include "Scripts/Tool/BillBoardEntity.h"
#include "Scripts/Tool/FPS.h"
#include "Scripts/Tool/SpriteShadow.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/ui/Gui.h"

using namespace eng;

namespace {

constexpr float kAngleTol = 0.05f;  // degrees

std::shared_ptr<Sprite> SomeSprite() {
    SpriteDef def;
    def.rect = Rect(0, 0, 64, 64);
    return Sprite::Create(def);
}

// Tests turn the camera object, run a frame and compare the rotation an object ends up with. The
// references all point into the runner's scene, so runner must be declared first.
struct Billboards : ::testing::Test {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    SceneObject& cam = scene.CreateObject("Main Camera");
    CameraMgr& camMgr = cam.AddComponent<CameraMgr>();

    // A drawn object: billboards turn only objects that are about to be rendered.
    SceneObject& Drawn(const char* name, Vec3 at) {
        SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(at);
        // This tilt matches none of the expected rotations, so a billboard that never turned would
        // fail.
        o.GetTransform().SetEulerAngles({11, 22, 33});
        o.AddComponent<SpriteRenderer>().sprite = SomeSprite();
        return o;
    }
};

}  // namespace

TEST_F(Billboards, ModesFaceTheCameraThenLieFlatOrStandUpright) {
    struct Case {
        Vec3 camera;  // camera Euler angles
        BillBoardType mode;
        Vec3 expected;  // object Euler angles
    };
    // The modes differ only in the x angle. For a camera at {20, 30, 10}, look-at keeps 20,
    // Horizontal makes it 90 and VerticalBill makes it 0, while y and z carry over.
    const Case cases[] = {
        {{0, 0, 0}, BillBoardType::LookAt, {0, 0, 0}},
        {{0, 0, 0}, BillBoardType::Horizontal, {90, 0, 0}},
        {{0, 30, 0}, BillBoardType::Horizontal, {90, 30, 0}},
        {{20, 30, 10}, BillBoardType::LookAt, {20, 30, 10}},
        {{20, 30, 10}, BillBoardType::Horizontal, {90, 30, 10}},
        {{20, 30, 10}, BillBoardType::VerticalBill, {0, 30, 10}},
        {{-15, 200, 0}, BillBoardType::VerticalBill, {0, 200, 0}},
        {{35, -40, 0}, static_cast<BillBoardType>(7), {35, -40, 0}},  // unknown modes keep the look-at
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.camera.x << "," << c.camera.y << "," << c.camera.z
                                        << " mode " << static_cast<int>(c.mode));
        cam.GetTransform().SetEulerAngles(c.camera);
        SceneObject& o = Drawn("board", {3, -2, 8});
        // The mode is set before the first frame, so the turn made in that frame already uses it.
        o.AddComponent<BillBoard>()._mode = c.mode;
        runner.Step();
        // Rotations are compared by the angle between them, since at x = 90 several sets of Euler
        // angles describe the same rotation and reading the angles back could differ from the
        // table.
        EXPECT_LT(Quat::Angle(o.GetTransform().Rotation(), Quat::Euler(c.expected)), kAngleTol);
        // Each case gets a new board, so no rotation carries over from the case before.
        scene.DestroyImmediate(o);
    }
}

TEST_F(Billboards, TheBillboardFollowsEveryFrameTheEntityKeepsItsFirstTurn) {
    cam.GetTransform().SetEulerAngles({10, 20, 0});
    SceneObject& board = Drawn("board", {1, 0, 0});
    board.AddComponent<BillBoard>();
    SceneObject& entity = scene.CreateObject("entity");  // turns once, drawn or not
    entity.GetTransform().SetPosition({-1, 0, 0});
    entity.AddComponent<BillBoardEntity>()._mode = BillBoardType::VerticalBill;
    runner.Step();
    // VerticalBill drops the camera's x of 10 and keeps its y of 20.
    EXPECT_LT(Quat::Angle(entity.GetTransform().Rotation(), Quat::Euler(0, 20, 0)), kAngleTol);

    // The second camera turn separates the two components: the board must follow to -50, while the
    // entity stays at 20, now 70 degrees away from the camera.
    cam.GetTransform().SetEulerAngles({0, -50, 0});
    runner.Step();
    EXPECT_LT(Quat::Angle(board.GetTransform().Rotation(), Quat::Euler(0, -50, 0)), kAngleTol);
    EXPECT_LT(Quat::Angle(entity.GetTransform().Rotation(), Quat::Euler(0, 20, 0)), kAngleTol);
}

namespace {

}  // namespace

TEST(Shadows, SetUpBySortOfRendererInPlayAndEditModeThenTheComponentIsGone) {
    // One material serves all the cases. The shared pointer held here keeps it alive while each
    // case's runner and scene come and go.
    const std::shared_ptr<Material> material = Material::Create("SpriteShadow", "sprite-lit");
    struct Case {
        bool sprite, tiles, editMode;
    };
    // An object with neither renderer still loses the component, but nothing is logged and its
    // rotation stays as it was.
    const Case cases[] = {
        {true, false, false}, {false, true, false}, {true, true, false}, {false, false, false},
        {true, false, true},  {false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sprite " << c.sprite << " tiles " << c.tiles << " edit " << c.editMode);
        HeadlessRunner run;
        Scene& s = run.GetScene();
        s.SetEditMode(c.editMode);
        // The managers are created before the prop here, so the material's owner wakes first. The
        // last test in this file covers the opposite order.
        s.CreateObject("Managers").AddComponent<BarrierMgr>().material = material;
        SceneObject& o = s.CreateObject("prop");
        const Vec3 tilt{10, 20, 30};
        o.GetTransform().SetEulerAngles(tilt);
        SpriteRenderer* sprite = c.sprite ? &o.AddComponent<SpriteRenderer>() : nullptr;
        TilemapRenderer* tiles = nullptr;
        if (c.tiles) {
            o.AddComponent<Tilemap>();
            tiles = &o.AddComponent<TilemapRenderer>();
        }
        o.AddComponent<SpriteShadow>();
        // Capturing starts after the objects are built, so the one expected message has to come
        // from the frame below.
        LogCapture log;
        run.Step();

        EXPECT_EQ(o.GetComponent<SpriteShadow>(), nullptr) << "removed before its first frame";
        EXPECT_EQ(log.Count(LogLevel::Info, "SetShadow"), c.sprite || c.tiles ? 1 : 0);
        EXPECT_EQ(log.Entries().size(), c.sprite || c.tiles ? 1u : 0u);
        // The sprite takes precedence when both renderers exist, and the pointer is null when
        // there is neither, which skips the renderer checks.
        Renderer* prepared = sprite ? static_cast<Renderer*>(sprite) : tiles;
        if (prepared) {
            EXPECT_TRUE(prepared->receiveShadows);
            EXPECT_EQ(prepared->shadowCastingMode, ShadowCasting::TwoSided);
            EXPECT_EQ(prepared->sortingLayerName, sprite ? "Entities" : "Tilemap");
            EXPECT_EQ(prepared->material, material);
        }
        if (sprite && tiles) {
            EXPECT_FALSE(tiles->receiveShadows) << "an object with both is a sprite only";
            EXPECT_EQ(tiles->material, nullptr);
        }
        // A sprite is turned to a fixed 45 degrees about x whatever its tilt was. A tilemap alone,
        // or an object with no renderer, keeps its tilt.
        const Quat expected = sprite ? Quat::Euler(45, 0, 0) : Quat::Euler(tilt);
        EXPECT_LT(Quat::Angle(o.GetTransform().Rotation(), expected), kAngleTol);

        run.StepFrames(2);
        EXPECT_EQ(log.Count(LogLevel::Info, "SetShadow"), c.sprite || c.tiles ? 1 : 0) << "once per object";
    }
}

namespace {

// The display keeps a running average of the frame time that starts at 0 and moves 2% of the way
// to the newest frame each time, then shows its inverse. Early readings are therefore far too
// high.
struct FrameRate : ::testing::Test {
    static constexpr float kDt = 1.0f / 60;
    HeadlessRunner runner{kDt};
    Scene& scene = runner.GetScene();
    FPS& fps = scene.CreateObject("FPS").AddComponent<FPS>();

    // The time scale is global and would otherwise stay at 0 for the tests that run after this
    // one.
    void TearDown() override { Time::SetTimeScale(1); }

    // The display of the frame just run, or "" when nothing was drawn.
    std::string Shown() const {
        const auto& commands = Gui::Current().Commands();
        if (commands.empty()) return "";
        EXPECT_EQ(commands.size(), 1u);
        const GuiCommand& c = commands[0];
        EXPECT_EQ(c.rect, Rect(0, 0, 100, 50));
        EXPECT_EQ(c.style.fontSize, 50);
        EXPECT_EQ(c.style.textColor, Color(1, 1, 1, 1));
        // The text is copied into a string of its own, so the result does not depend on the
        // command list of a later frame.
        return std::string(Gui::Text(c));
    }
};

}  // namespace

TEST_F(FrameRate, StartsHighFromAZeroAverageAndSettlesOnTheRealRate) {
    fps.isShowFPS = true;
    Time::SetTimeScale(0);  // real time: the pause does not stop the measuring
    runner.Step();
    EXPECT_EQ(Shown(), "FPS: 3000");  // 1 / (0.02 × 1/60)
    runner.Step();
    EXPECT_EQ(Shown(), "FPS: 1515");  // 1 / ((0.02 + 0.98 × 0.02) / 60)
    // After 602 frames the average lacks only 0.98^602, about 5 millionths, of the real frame
    // time, so the rate shows as 60.
    runner.StepFrames(600);
    EXPECT_EQ(Shown(), "FPS: 60");
}

TEST_F(FrameRate, SwitchedOffItDrawsNothingAndFreezesTheAverage) {
    // This frame runs with the display off and must not count: the first one shown below still
    // reads 3000, the value from an average of 0.
    runner.Step();
    EXPECT_EQ(Shown(), "");
    fps.isShowFPS = true;
    runner.Step();
    EXPECT_EQ(Shown(), "FPS: 3000");
    fps.isShowFPS = false;
    // Had the average gone on during these 50 frames, the next reading would be about 92 and not
    // 1515.
    runner.StepFrames(50);
    EXPECT_EQ(Shown(), "");
    fps.isShowFPS = true;
    runner.Step();
    EXPECT_EQ(Shown(), "FPS: 1515") << "goes on from the frozen value";
}

TEST(Shadows, APropThatWakesBeforeTheManagersLeavesThemInPlace) {
    HeadlessRunner run;
    Scene& s = run.GetScene();
    SceneObject& prop = s.CreateObject("prop");  // woken first: it reads the material early
    auto& sprite = prop.AddComponent<SpriteRenderer>();
    prop.AddComponent<SpriteShadow>();
    SceneObject& managers = s.CreateObject("Managers");
    auto& barrier = managers.AddComponent<BarrierMgr>();
    barrier.material = Material::Create("SpriteShadow");
    // This handle turns false if the object is destroyed, which a plain reference could not tell.
    Ref<SceneObject> alive(managers);
    run.Step();
    EXPECT_TRUE(alive) << "the managers' object is not taken for a duplicate";
    // The prop's early look-up must have found this component and not put another instance in its
    // place.
    EXPECT_EQ(BarrierMgr::I(), &barrier);
    EXPECT_EQ(sprite.material, barrier.material);
}
