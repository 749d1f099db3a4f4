// Random points in collider shapes: the ranges, the plane y = 0, and the draws taken from the
// engine's seeded generator, in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Scripts/Tool/RandomHelper.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"

using eng::Random;
using eng::Vec2;
using eng::Vec3;

namespace {

// Every comparison below seeds twice with the same number, once before the helper and once before
// the reference draws. Both sides then start from the same generator state, so results can be
// compared exactly.
constexpr uint64_t kSeeds[] = {1, 7, 42, 1234, 987654321};

}  // namespace

// The collider's bounds feed both the helper and the reference draws, while the hand-computed
// bounds in each case keep the bounds themselves honest.
TEST(RandomHelperColliders, RectDrawsXThenZInsideTheWorldBoundsAtHeightZero) {
    struct Case {
        const char* what;
        Vec3 position, scale, euler;
        Vec3 center, size;
        Vec3 min, max;  // the world bounds in x and z
    };
    // Second row, worked out: the x centre is 10 + 0.5 * 2 = 11 with half extent 1 * 2 / 2 = 1,
    // giving 10 to 12. The z centre is -3 with half extent 1 * 4 / 2 = 2, giving -5 to -1. In the
    // third row the quarter turn swaps the 4 and the 2 of the size.
    const Case cases[] = {
        {"unit box at the origin", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
        {"high, moved, scaled, off centre", {10, 50, -3}, {2, 1, 4}, {0, 0, 0}, {0.5f, 0, 0}, {1, 3, 1}, {10, 0, -5}, {12, 0, -1}},
        {"turned a quarter about y", {0, -8, 0}, {1, 1, 1}, {0, 90, 0}, {0, 0, 0}, {4, 1, 2}, {-1, 0, -2}, {1, 0, 2}},
        {"flat", {3, 0, 3}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 0, 3}, {3, 0, 3}},
    };
    eng::HeadlessRunner runner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::SceneObject& o = runner.GetScene().CreateObject(c.what);
        o.GetTransform().SetPosition(c.position);
        o.GetTransform().SetLocalScale(c.scale);
        o.GetTransform().SetEulerAngles(c.euler);
        auto& box = o.AddComponent<eng::BoxCollider>();
        box.center = c.center;
        box.size = c.size;
        const eng::Bounds b = box.Bounds();
        ASSERT_NEAR(b.Min().x, c.min.x, 1e-4f);
        ASSERT_NEAR(b.Max().z, c.max.z, 1e-4f);

        for (uint64_t seed : kSeeds) {
            Random::Seed(seed);
            const Vec3 p = RandomHelper::GetRandomPositionInRect(box);
            // Seeding must also restart the draw count, or this would fail from the second seed
            // on.
            EXPECT_EQ(Random::DrawCount(), 2u);
            Random::Seed(seed);
            const float x = Random::Range(b.Min().x, b.Max().x);
            const float z = Random::Range(b.Min().z, b.Max().z);
            EXPECT_EQ(p, Vec3(x, 0, z)) << "seed " << seed << ": x drawn first, then z";
        }
        Random::Seed(5);
        // One long sequence checks the range on its own. Height is compared exactly, even for the
        // boxes placed at 50 and -8, while x and z get a small rounding allowance.
        for (int i = 0; i < 200; ++i) {
            const Vec3 p = RandomHelper::GetRandomPositionInRect(box);
            ASSERT_EQ(p.y, 0);
            ASSERT_GE(p.x, c.min.x - 1e-4f);
            ASSERT_LE(p.x, c.max.x + 1e-4f);
            ASSERT_GE(p.z, c.min.z - 1e-4f);
            ASSERT_LE(p.z, c.max.z + 1e-4f);
        }
    }
}

TEST(RandomHelperColliders, CircleScalesOneDiscDrawByRadiusLessReduce) {
    eng::HeadlessRunner runner;
    eng::SceneObject& o = runner.GetScene().CreateObject("ring");
    o.GetTransform().SetPosition({40, -20, 5});
    o.GetTransform().SetLocalScale({3, 3, 1});  // not read: only the collider's own radius counts
    auto& circle = o.AddComponent<eng::CircleCollider2D>();
    circle.radius = 2;
    circle.offset = {7, 7};  // not added either

    struct Case {
        float reduce, factor;
    };
    // The factor is the radius 2 less reduce, with no clamping: 0.5 leaves 1.5, 3 gives -1 and
    // mirrors the point through the centre, and -1 gives 3, which can land outside the circle.
    const Case cases[] = {{0, 2}, {0.5f, 1.5f}, {2, 0}, {3, -1}, {-1, 3}};
    for (const Case& c : cases) {
        for (uint64_t seed : kSeeds) {
            Random::Seed(seed);
            const Vec2 got = RandomHelper::GetRandomPositionInCircle(circle, c.reduce);
            EXPECT_EQ(Random::DrawCount(), 1u);
            Random::Seed(seed);
            const Vec2 p = Random::InsideUnitCircle();
            EXPECT_EQ(got, Vec2(p.x * c.factor, p.y * c.factor)) << "reduce " << c.reduce << ", seed " << seed;
        }
    }
    Random::Seed(3);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(RandomHelper::GetRandomPositionInCircle(circle, circle.radius), Vec2(0, 0))
            << "reduce equal to the radius";
    // A unit disc point scaled by 2 - 0.5 = 1.5 can be at most 1.5 from the origin, plus rounding.
    for (int i = 0; i < 200; ++i)
        ASSERT_LE(RandomHelper::GetRandomPositionInCircle(circle, 0.5f).Length(), 1.5f + 1e-5f);
}
