// The endless background: legs of one tile width, the tile that left the row jumping to its end,
// stopping where it stands and starting over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scripts/Core/BackgroundScroller.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;

namespace {

// A leg of 0.4 s lasts 16 of these frames, so half a leg is exactly 8, and the timing checks can
// allow two frames, 0.05 s.
constexpr float kDt = 0.025f;
constexpr float kWidth = 2;  // a 200-pixel sprite at 100 pixels per unit
constexpr float kTol = 1e-3f;

// The height differs from the width, so a row spaced by height would stand 3 units apart and fail
// ExpectXs.
std::shared_ptr<Sprite> TileSprite() {
    SpriteDef def;
    def.name = "tile";
    def.rect = Rect(0, 0, kWidth * 100, 300);
    return Sprite::Create(def);
}

// Tests fill the row with MakeTiles, drive it with StartMove and StopMove, and follow it through
// count and the tiles' x. Members are built in the order written, so runner must stay before
// scene, and scene before scroller.
struct Background : ::testing::Test {
    HeadlessRunner runner{kDt};
    Scene& scene = runner.GetScene();
    BackgroundScroller& scroller = scene.CreateObject("Backgrounds").AddComponent<BackgroundScroller>();
    // Parallel to scroller.backgrounds and in creation order, so index i names the same tile
    // wherever it stands in the row. A test that empties one list must empty the other.
    std::vector<Transform*> tiles;

    // `n` tiles scattered anywhere (the scroller lays them out itself).
    void MakeTiles(int n, bool withSprite = true) {
        std::shared_ptr<Sprite> sprite = TileSprite();
        for (int i = 0; i < n; ++i) {
            SceneObject& o = scene.CreateObject("bg_" + std::to_string(i));
            o.GetTransform().SetPosition({7.0f * i - 3, 4, 5});
            if (withSprite) o.AddComponent<SpriteRenderer>().sprite = sprite;
            tiles.push_back(&o.GetTransform());
            scroller.backgrounds.emplace_back(&o.GetTransform());
        }
        runner.Step();
    }

    std::vector<float> Xs() const {
        std::vector<float> xs;
        for (Transform* t : tiles) xs.push_back(t->Position().x);
        return xs;
    }

    void ExpectXs(const std::vector<float>& expected) const {
        std::vector<float> xs = Xs();
        // A size mismatch leaves this helper before the loop can index past the shorter list, but
        // the calling test goes on.
        ASSERT_EQ(xs.size(), expected.size());
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], kTol) << "tile " << i;
    }

    // Frames until `count` reaches `target`; returns the real seconds it took.
    float RunUntilCount(int target) {
        const float start = Time::RealTime();
        // The tiles finish their legs together, so count rises by a whole row in one frame and can
        // pass the target, hence the >=.
        EXPECT_TRUE(runner.RunUntil([&] { return scroller.count >= target; }, 10));
        return Time::RealTime() - start;
    }
};

}  // namespace

TEST_F(Background, TilesAreLaidOutFromZeroAndTheLeftTileJumpsToTheEndEachPass) {
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        // The second round begins with the row of two still moving. Without this stop, StartMove
        // would find isMove set and leave the new tiles where they are.
        scroller.StopMove();
        scroller.backgrounds.clear();
        tiles.clear();
        MakeTiles(n);
        scroller.StartMove();
        EXPECT_TRUE(scroller.isMove);
        std::vector<float> model;
        for (int i = 0; i < n; ++i) {
            model.push_back(kWidth * i);
            EXPECT_EQ(tiles[i]->Position().y, 0.0f);
            EXPECT_EQ(tiles[i]->Position().z, 0.0f);
        }
        ExpectXs(model);

        // Four passes: each slides the row one width left, then tile (pass mod n) wraps round.
        for (int pass = 0; pass < 4; ++pass) {
            SCOPED_TRACE(pass);
            const float took = RunUntilCount((pass + 1) * n);
            EXPECT_NEAR(took, kWidth / scroller.moveSpeed, 2 * kDt);
            EXPECT_EQ(scroller.count, (pass + 1) * n) << "every tile completes once per pass";
            for (float& x : model) x -= kWidth;
            // With three tiles, {0, 2, 4} slides to {-2, 0, 2}, then tile 0 gains 6 and stands at
            // 4.
            model[pass % n] += kWidth * n;
            ExpectXs(model);
            EXPECT_NEAR(tiles[pass % n]->Position().x, kWidth * (n - 1), kTol) << "at the right end of the row";
        }
    }
}

TEST_F(Background, LegsAreLinearAndAStoppedRowStaysPut) {
    MakeTiles(2);
    scroller.StartMove();
    runner.StepFrames(8);  // half a leg of 0.4 s
    ExpectXs({-kWidth / 2, kWidth / 2});

    scroller.StopMove();
    EXPECT_FALSE(scroller.isMove);
    const std::vector<float> stopped = Xs();
    // Long enough for five legs, so a leg that survived the stop would both move the row and raise
    // count.
    runner.RunFor(2);
    ExpectXs(stopped);
    EXPECT_EQ(scroller.count, 0) << "killed legs never complete";
}

TEST_F(Background, StartTwiceChangesNothingAndStopWithoutStartDoesNothing) {
    MakeTiles(3);
    scroller.StopMove();
    EXPECT_FALSE(scroller.isMove);
    ExpectXs({-3, 4, 11});  // still where the scene put them

    scroller.StartMove();
    RunUntilCount(3);
    // The row is now {4, 0, 2}. A second layout would put it back to {0, 2, 4}, which the
    // comparison below would catch.
    const std::vector<float> before = Xs();
    scroller.StartMove();
    EXPECT_EQ(scroller.count, 3) << "not reset";
    ExpectXs(before);
    // Doubled legs would show as a faster row or six completions per pass.
    const float took = RunUntilCount(6);
    EXPECT_NEAR(took, 0.4f, 2 * kDt);
    EXPECT_EQ(scroller.count, 6);
}

TEST_F(Background, StopThenStartLaysTheRowOutAgain) {
    MakeTiles(3);
    scroller.StartMove();
    // Count goes from 3 straight to 6, so a target of 4 means two passes and leaves the row at {2,
    // 4, 0}, unlike a fresh layout.
    RunUntilCount(4);
    for (Transform* t : tiles) t->SetPosition(t->Position() + Vec3{0, 1, 1});
    scroller.StopMove();
    scroller.StartMove();
    EXPECT_EQ(scroller.count, 0);
    ExpectXs({0, kWidth, 2 * kWidth});
    for (Transform* t : tiles) {
        EXPECT_EQ(t->Position().y, 0.0f);
        EXPECT_EQ(t->Position().z, 0.0f);
    }
    RunUntilCount(3);
    ExpectXs({kWidth * 2, 0, kWidth});  // tile 0 wraps first again
}

TEST_F(Background, FailedStartsLogOnceAndStayInTheScrollingState) {
    struct Case {
        int tiles;
        bool sprite;
        const char* error;
    };
    const Case cases[] = {
        {1, true, "需要至少两个背景对象来实现无限循环！"},
        {0, true, "需要至少两个背景对象来实现无限循环！"},
        {2, false, "背景缺少 SpriteRenderer，无法自动计算宽度！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // A failed start leaves isMove set, so without this the next case's StartMove would be
        // ignored and log nothing.
        scroller.StopMove();
        scroller.backgrounds.clear();
        tiles.clear();
        MakeTiles(c.tiles, c.sprite);
        const std::vector<float> placed = Xs();
        LogCapture log;
        scroller.StartMove();
        // The first call has already set isMove, so this one returns before the checks and adds no
        // second error.
        scroller.StartMove();
        EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1);
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_TRUE(scroller.isMove);
        // Longer than one leg of 0.4 s, so a leg started by mistake would show in count as well as
        // in the positions.
        runner.RunFor(0.5f);
        ExpectXs(placed);
        EXPECT_EQ(scroller.count, 0);
    }
}

TEST_F(Background, ASpeedChangeTakesEffectFromTheNextLeg) {
    MakeTiles(2);
    scroller.StartMove();
    runner.StepFrames(4);
    scroller.moveSpeed = 10;
    // The 4 frames already run are 0.1 s of the leg, so about 0.3 s should remain. At the new
    // speed of 10 the next leg takes 2 / 10 = 0.2 s.
    EXPECT_NEAR(RunUntilCount(2) + 4 * kDt, 0.4f, 2 * kDt) << "the running leg keeps its speed";
    EXPECT_NEAR(RunUntilCount(4), 0.2f, 2 * kDt);
    // Two passes bring two tiles back to their places: {0, 2}, {2, 0}, {0, 2}.
    ExpectXs({0, kWidth});
}
