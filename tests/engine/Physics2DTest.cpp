// 2D colliders: world bounds, the distance between two colliders and the ray query.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

using namespace eng;

namespace {

// A shape as a table entry: box (w, h) or circle (radius), with an object placement.
struct Shape {
    Shape2D kind;
    // World position; z is the depth of the plane that the flat shape lies in.
    Vec3 position;
    Vec2 size;  // box size, or (radius, unused)
    Vec2 offset{};
    Vec3 scale{1, 1, 1};
};

// Offset and scale keep their defaults here; a case that needs others sets them on the returned
// value.
Shape Box(float x, float y, float w, float h) { return {Shape2D::Box, {x, y, 0}, {w, h}}; }
Shape Circle(float x, float y, float r) { return {Shape2D::Circle, {x, y, 0}, {r, 0}}; }

// Builds a parentless object, so its local scale is also its world scale, and gives it the
// collider that the kind asks for. The component belongs to the object: the returned reference is
// good only until either is destroyed.
Collider2D& Make(Scene& scene, const Shape& s, const char* name = "shape") {
    SceneObject& o = scene.CreateObject(name);
    o.GetTransform().SetPosition(s.position);
    o.GetTransform().SetLocalScale(s.scale);
    if (s.kind == Shape2D::Box) {
        auto& b = o.AddComponent<BoxCollider2D>();
        b.size = s.size;
        b.offset = s.offset;
        return b;
    }
    auto& c = o.AddComponent<CircleCollider2D>();
    // A circle carries its radius in size.x; size.y is not read.
    c.radius = s.size.x;
    c.offset = s.offset;
    return c;
}

}  // namespace

TEST(Physics2DDistance, TableOfShapePairs) {
    struct Case {
        const char* name;
        Shape a, b;
        float distance;
        bool overlapped;
    };
    // The scale applies to the offset too: the centre lands at 1 * 2 = 2 with a half width of 1.
    // The box at x = 5 starts at 4.5, which leaves a gap of 4.5 - 3 = 1.5.
    Shape offsetScaledBox = Box(0, 0, 1, 1);
    offsetScaledBox.offset = {1, 0};
    offsetScaledBox.scale = {2, 2, 1};  // world box x 1..3, y -1..1
    // The scale of 3 along x sets the radius and the 1 along y does not shrink it, so the gap is 4
    // - 1.5 - 1 = 1.5.
    Shape scaledCircle = Circle(0, 0, 0.5f);
    scaledCircle.scale = {3, 1, 1};  // world radius 1.5
    // Gaps run between the nearest points. Boxes at (0, 0) and (3, 4) are 2 apart in x and 3 in y,
    // hence the root of 13; the corner (1, 1) is 5 from the circle's centre (4, 5), less its
    // radius 1 gives 4. Touching counts as overlapping, and an overlap reports 0 however deep it
    // is.
    const Case cases[] = {
        {"boxes apart along x", Box(0, 0, 1, 1), Box(3, 0, 1, 1), 2, false},
        {"boxes apart diagonally", Box(0, 0, 1, 1), Box(3, 4, 1, 1), std::sqrt(13.0f), false},
        {"boxes overlapping", Box(0, 0, 1, 1), Box(0.5f, 0.2f, 1, 1), 0, true},
        {"boxes touching", Box(0, 0, 1, 1), Box(1, 0, 1, 1), 0, true},
        {"box inside box", Box(0, 0, 4, 4), Box(0.5f, 0.5f, 1, 1), 0, true},
        {"circles apart", Circle(0, 0, 1), Circle(4, 0, 0.5f), 2.5f, false},
        {"circles apart diagonally", Circle(0, 0, 1), Circle(3, 4, 1), 3, false},
        {"circles overlapping", Circle(0, 0, 1), Circle(1, 1, 1), 0, true},
        {"circles touching", Circle(0, 0, 1), Circle(0, 2, 1), 0, true},
        {"box and circle beside", Box(0, 0, 2, 2), Circle(4, 0, 1), 2, false},
        {"box and circle off a corner", Box(0, 0, 2, 2), Circle(4, 5, 1), 4, false},
        {"circle inside box", Box(0, 0, 10, 10), Circle(1, 1, 1), 0, true},
        {"circle across an edge", Box(0, 0, 2, 2), Circle(1.5f, 0, 1), 0, true},
        {"offset and scale count", offsetScaledBox, Box(5, 0, 1, 1), 1.5f, false},
        {"scaled circle radius", scaledCircle, Circle(4, 0, 1), 1.5f, false},
    };
    HeadlessRunner runner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider2D& a = Make(runner.GetScene(), c.a);
        Collider2D& b = Make(runner.GetScene(), c.b);
        // No frame runs between making the shapes and measuring them, so the result has to come
        // from their present placement.
        ColliderDistance2D ab = Physics2D::Distance(a, b), ba = Physics2D::Distance(b, a);
        EXPECT_NEAR(ab.distance, c.distance, 1e-4f);
        EXPECT_EQ(ab.isOverlapped, c.overlapped);
        EXPECT_NEAR(ba.distance, ab.distance, 1e-6f) << "symmetric";
        EXPECT_EQ(ba.isOverlapped, ab.isOverlapped);
        // Ends the references a and b as well; nothing may use them after this.
        runner.GetScene().DestroyImmediate(a.Owner());
        runner.GetScene().DestroyImmediate(b.Owner());
    }
}

TEST(Physics2DDistance, ACollidersDistanceToItselfIsZero) {
    HeadlessRunner runner;
    Collider2D& a = Make(runner.GetScene(), Circle(0, 0, 1));
    ColliderDistance2D d = Physics2D::Distance(a, a);
    EXPECT_EQ(d.distance, 0);
    EXPECT_TRUE(d.isOverlapped);
}

TEST(Collider2DBounds, FlatWorldBoxesAtTheObjectsDepth) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    Shape turned = Box(1, 2, 2, 1);
    turned.position.z = 7;
    // The cast is unchecked and holds only because Make builds a BoxCollider2D for this kind.
    auto& box = static_cast<BoxCollider2D&>(Make(scene, turned));
    box.GetTransform().SetEulerAngles({30, 0, 90});  // a tilt about x must not give the box depth
    Bounds b = box.Bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5f);
    EXPECT_NEAR(b.center.y, 2, 1e-5f);
    EXPECT_EQ(b.center.z, 7);
    EXPECT_EQ(b.extents.z, 0);

    // Without the tilt the extents can be worked out: half of 2 by 1 is (1, 0.5), and the turn
    // makes it (0.5, 1).
    box.GetTransform().SetEulerAngles({0, 0, 90});
    b = box.Bounds();
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f) << "a quarter turn swaps width and height";
    EXPECT_NEAR(b.extents.y, 1, 1e-5f);

    // Offset and radius are both scaled: the centre is (-3 + 1 * 2, 1 + 1 * 2) = (-1, 3) and the
    // radius 0.5 * 2 = 1.
    Shape c = Circle(-3, 1, 0.5f);
    c.offset = {1, 1};
    c.scale = {2, 2, 1};
    Bounds cb = Make(scene, c).Bounds();
    EXPECT_NEAR(cb.center.x, -1, 1e-5f);
    EXPECT_NEAR(cb.center.y, 3, 1e-5f);
    EXPECT_NEAR(cb.extents.x, 1, 1e-5f);
    EXPECT_EQ(cb.extents.z, 0);
}

TEST(Collider2DOverlapPoint, RotatedBoxIsExactNotItsBoundingBox) {
    HeadlessRunner runner;
    auto& box = static_cast<BoxCollider2D&>(Make(runner.GetScene(), Box(0, 0, 2, 2)));
    // The corners now lie on the axes at about 1.414, and a point is inside while |x| + |y| stays
    // below that: 1.3 is in, 0.9 + 0.9 = 1.8 is out. The bounding box reaches 1.414 both ways and
    // so holds (0.9, 0.9).
    box.GetTransform().SetEulerAngles({0, 0, 45});
    EXPECT_TRUE(box.OverlapPoint({1.3f, 0}));       // along a diagonal of the turned box
    EXPECT_FALSE(box.OverlapPoint({0.9f, 0.9f}));   // inside the bounding box, outside the shape
    EXPECT_TRUE(box.Bounds().Contains({0.9f, 0.9f, 0}));
}

namespace {

// Shapes at three depths for the ray tests: the boxes share x and y, so a ray along z through one
// crosses both, while the circle is out of its way. The scene must be declared before the
// colliders, which are created in it as the fixture is built.
struct RayFixture : ::testing::Test {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    // Two boxes stacked along z, one circle off to the side.
    Collider2D& nearBox = Make(scene, {Shape2D::Box, {0, 0, 0}, {2, 2}}, "near");
    Collider2D& farBox = Make(scene, {Shape2D::Box, {0, 0, 5}, {2, 2}}, "far");
    Collider2D& circle = Make(scene, {Shape2D::Circle, {10, 0, 2}, {1, 0}}, "circle");
    void SetUp() override { runner.Step(); }
    // A missed ray gives a hit that tests false, so its collider is looked at only after that
    // check.
    static std::string NameOf(const RaycastHit2D& h) { return h ? h.collider->Owner().Name() : "none"; }
};

}  // namespace

TEST_F(RayFixture, NearestAlongTheRayWinsFromEitherSide) {
    RaycastHit2D h = Physics2D::GetRayIntersection({{0.5f, 0.25f, -10}, {0, 0, 1}});
    ASSERT_TRUE(h);
    EXPECT_EQ(NameOf(h), "near");
    // The ray starts at z = -10 and the near box lies at z = 0.
    EXPECT_NEAR(h.distance, 10, 1e-5f);
    EXPECT_NEAR(h.point.x, 0.5f, 1e-6f);
    EXPECT_NEAR(h.point.y, 0.25f, 1e-6f);
    EXPECT_EQ(h.fraction, 0) << "no fraction of an unlimited ray";

    // Seen from z = 10 the far box is 5 away and the near one 10, so the order turns round. The
    // direction need not have unit length.
    EXPECT_EQ(NameOf(Physics2D::GetRayIntersection({{0.5f, 0.25f, 10}, {0, 0, -3}})), "far");
}

TEST_F(RayFixture, ObliqueRaysMeetEachPlaneWhereTheyCrossIt) {
    // From (0, 0, -4) towards +x and +z at 45 degrees: crosses z = 2 at x = 6 (misses the
    // circle at x 9..11), so shift the origin to hit it.
    RaycastHit2D h = Physics2D::GetRayIntersection({{4, 0.5f, -4}, {1, 0, 1}});
    EXPECT_EQ(NameOf(h), "circle");
    EXPECT_NEAR(h.point.x, 10, 1e-4f);
    // The ray climbs 6 in z and moves 6 in x, from 4 to 10. The distance is that world length, not
    // a multiple of the direction's own length.
    EXPECT_NEAR(h.distance, 6 * std::sqrt(2.0f), 1e-4f);
    // From x = 0 the ray meets the planes z = 0, 2 and 5 at x = 4, 6 and 9, outside the shape in
    // each.
    EXPECT_EQ(NameOf(Physics2D::GetRayIntersection({{0, 0.5f, -4}, {1, 0, 1}})), "none");
}

TEST_F(RayFixture, MissesAndLimits) {
    struct Case {
        const char* name;
        Ray ray;
        float maxDistance;
    };
    // The near box is 10 away, so a limit of 9.5 ends just before it. A ray without a direction
    // hits nothing, even with no limit.
    const Case cases[] = {
        {"beside every shape", {{5, 5, -10}, {0, 0, 1}}, INFINITY},
        {"pointing away", {{0, 0, -10}, {0, 0, -1}}, INFINITY},
        {"too short", {{0, 0, -10}, {0, 0, 1}}, 9.5f},
        {"zero direction", {{0, 0, -10}, {0, 0, 0}}, INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Physics2D::GetRayIntersection(c.ray, c.maxDistance));
    }
    RaycastHit2D h = Physics2D::GetRayIntersection({{0, 0, -10}, {0, 0, 1}}, 20);
    EXPECT_EQ(NameOf(h), "near");
    // The hit lies 10 along a ray limited to 20; only a finite limit gives a fraction other than
    // 0.
    EXPECT_NEAR(h.fraction, 0.5f, 1e-6f);
}

TEST_F(RayFixture, IgnoreRaycastLayerAndLayerMasks) {
    Ray ray{{0, 0, -10}, {0, 0, 1}};
    nearBox.Owner().SetLayer(Layers::NameToLayer("Ignore Raycast"));
    EXPECT_EQ(NameOf(Physics2D::GetRayIntersection(ray)), "far") << "the default mask skips it";
    EXPECT_EQ(NameOf(Physics2D::GetRayIntersection(ray, INFINITY, ~0u)), "near") << "a full mask does not";
    // Restoring the layer is the caller's business; once restored the box is hit again.
    nearBox.Owner().SetLayer(0);
    EXPECT_EQ(NameOf(Physics2D::GetRayIntersection(ray)), "near");

    farBox.Owner().SetLayer(9);
    // Bit n of the mask stands for layer n, so the near box on layer 0 is passed over although it
    // comes first.
    EXPECT_EQ(NameOf(Physics2D::GetRayIntersection(ray, INFINITY, 1u << 9)), "far");
}

TEST_F(RayFixture, InactiveOrDisabledOrDestroyedCollidersAreNotHit) {
    Ray ray{{0, 0, -10}, {0, 0, 1}};
    // No frame runs between these changes and the queries, so each change must count at once.
    nearBox.SetEnabled(false);
    EXPECT_EQ(NameOf(Physics2D::GetRayIntersection(ray)), "far");
    // Enabled again so that the next check rests on the inactive object alone.
    nearBox.SetEnabled(true);
    nearBox.Owner().SetActive(false);
    EXPECT_EQ(NameOf(Physics2D::GetRayIntersection(ray)), "far");
    scene.DestroyImmediate(farBox.Owner());
    // The near box is still inactive and the circle is off this ray, so nothing is left to hit.
    EXPECT_EQ(NameOf(Physics2D::GetRayIntersection(ray)), "none");
}

TEST_F(RayFixture, AHitHandleEmptiesWhenItsColliderGoes) {
    RaycastHit2D h = Physics2D::GetRayIntersection({{0, 0, -10}, {0, 0, 1}});
    ASSERT_TRUE(h);
    scene.Destroy(nearBox.Owner());
    // Destroy leaves the removal to the frame, so the hit can empty only once this step has run.
    // Code that keeps a hit across frames has to test it again before using its collider.
    runner.Step();
    EXPECT_FALSE(h);
}

TEST_F(RayFixture, RaysLyingInAPlaneCastAcrossIt) {
    // In the plane z = 0 from the left: the near box's left edge at x = -1.
    RaycastHit2D h = Physics2D::GetRayIntersection({{-5, 0.5f, 0}, {1, 0, 0}});
    // A ray within one plane runs parallel to the others and can meet only shapes at its own
    // depth. The hit is on the outline, 4 from the start, with the normal facing back along the
    // ray.
    EXPECT_EQ(NameOf(h), "near");
    EXPECT_NEAR(h.distance, 4, 1e-5f);
    EXPECT_NEAR(h.point.x, -1, 1e-5f);
    EXPECT_EQ(h.normal, (Vec2{-1, 0}));
    // In the plane z = 2 towards the circle from above.
    h = Physics2D::GetRayIntersection({{10, 6, 2}, {0, -1, 0}});
    EXPECT_EQ(NameOf(h), "circle");
    // The circle is centred at y = 0 with radius 1, so a ray coming down at x = 10 meets its top,
    // where the normal points straight up.
    EXPECT_NEAR(h.point.y, 1, 1e-5f);
    EXPECT_NEAR(h.normal.y, 1, 1e-5f);
}
