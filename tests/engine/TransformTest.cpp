// Transforms and rotations against hand-computed values.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRunner.h"

using namespace eng;

namespace {
// Checks rotations and transform hierarchies against values that can be worked out by hand, mostly
// quarter turns, a uniform scale of 2 and whole-number positions. Results are compared as vectors
// or as euler angles in degrees, the latter with a wider tolerance. Where several euler triples
// name one rotation, the angle between the two quaternions is compared instead. The hierarchy
// tests build their objects in a headless scene and read placements straight after setting them,
// without stepping a frame.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Rotation, EulerConventionTurnsZThenXThenY) {
    // The last row tells the order apart: z takes x to y, x takes y to z, and y takes z back to x.
    // Turning about x, then y, then z would end at -z instead.
    struct Case {
        Vec3 euler;
        Vec3 in;
        Vec3 out;
    } cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // +z takes x to y
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},    // +x takes y to z
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // and z to -y
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // +y takes z to x
        // z first, then x: x -> y (by z), then y -> z (by x)
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        // then y: z -> x
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quat::Euler(c.euler) * c.in, c.out);
    }
}

TEST(Rotation, EulerAnglesRoundTrip) {
    // Angles come back in the range from 0 to 360: 270, 350 and 300 return as they are, not as
    // -90, -10 and -60.
    Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {45, 0, 0}, {0, 270, 0}, {80, 190, 350}, {300, 45, 120}};
    for (Vec3 e : cases) {
        Vec3 back = Quat::Euler(e).EulerAngles();
        EXPECT_LT(Quat::Angle(Quat::Euler(back), Quat::Euler(e)), 0.01f);
        ExpectNear(back, e, 0.01f);
    }
    // At the pole the turn about y absorbs z, but the rotation is the same.
    Vec3 pole = Quat::Euler(90, 30, 20).EulerAngles();
    // Only x and the rotation as a whole are compared, because y and z are not unique here: with x
    // at 90, y 30 with z 20 is the same rotation as y 10 with z 0.
    EXPECT_NEAR(pole.x, 90, 0.05f);
    EXPECT_LT(Quat::Angle(Quat::Euler(pole), Quat::Euler(90, 30, 20)), 0.05f);
}

TEST(Rotation, LookRotationAlignsForwardAndUp) {
    Quat q = Quat::LookRotation({1, 0, 0}, {0, 1, 0});
    ExpectNear(q * kVec3Forward, {1, 0, 0});
    ExpectNear(q * kVec3Up, {0, 1, 0});
    ExpectNear(q.EulerAngles(), {0, 90, 0}, 0.01f);

    // Up hint not perpendicular: made perpendicular to forward.
    Quat tilted = Quat::LookRotation({0, 0, 1}, {0, 1, 1});
    // Taking the part along forward, (0, 0, 1), out of the hint (0, 1, 1) leaves (0, 1, 0).
    ExpectNear(tilted * kVec3Up, {0, 1, 0});
    // Looking straight down with up along z.
    Quat down = Quat::LookRotation({0, -1, 0}, {0, 0, 1});
    // The hint has to be z here: one along y would be parallel to forward and leave the roll
    // undetermined.
    ExpectNear(down * kVec3Forward, {0, -1, 0});
    ExpectNear(down * kVec3Up, {0, 0, 1});
    ExpectNear(down.EulerAngles(), {90, 0, 0}, 0.01f);
}

TEST(TransformHierarchy, WorldAndLocalPlacementThroughParents) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    Transform& parent = scene.CreateObject("p").GetTransform();
    Transform& child = scene.CreateObject("c", &parent).GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(Quat::Euler(0, 0, 90));
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({1, 0, 0});
    // The local (1, 0, 0) is doubled by the parent's scale, turned onto y by its quarter turn and
    // then moved by 10 along x.
    ExpectNear(child.Position(), {10, 2, 0});
    // Directions ignore scale: the result has length 1 although the parent scales by 2.
    ExpectNear(child.Right(), {0, 1, 0});
    ExpectNear(parent.InverseTransformPoint({10, 2, 0}), {1, 0, 0});
    ExpectNear(parent.TransformPoint({1, 0, 0}), {10, 2, 0});

    // The offset from the parent is (0, 0, 4). The turn about z leaves it alone and the scale
    // halves it, giving a local z of 2.
    child.SetPosition({10, 0, 4});
    ExpectNear(child.LocalPosition(), {0, 0, 2});
    ExpectNear(child.Position(), {10, 0, 4});
}

TEST(TransformHierarchy, ReparentKeepingOrNotKeepingTheWorldPlacement) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    Transform& a = scene.CreateObject("a").GetTransform();
    Transform& b = scene.CreateObject("b").GetTransform();
    a.SetPosition({5, 0, 0});
    b.SetPosition({1, 1, 1});
    // Keeping the world placement rewrites the local one: 1 - 5 gives -4 along x.
    b.SetParent(&a, true);
    ExpectNear(b.Position(), {1, 1, 1});
    ExpectNear(b.LocalPosition(), {-4, 1, 1});
    // Without keeping it, the local (-4, 1, 1) stays and becomes the world position at the root;
    // attaching again adds the parent's 5 and returns to 1.
    b.SetParent(nullptr, false);
    ExpectNear(b.Position(), {-4, 1, 1});
    b.SetParent(&a, false);
    ExpectNear(b.Position(), {1, 1, 1});
}

TEST(TransformHierarchy, SiblingOrderAndMoveToFirstPlace) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    Transform& p = scene.CreateObject("p").GetTransform();
    Transform& c0 = scene.CreateObject("0", &p).GetTransform();
    Transform& c1 = scene.CreateObject("1", &p).GetTransform();
    Transform& c2 = scene.CreateObject("2", &p).GetTransform();
    c2.SetAsFirstSibling();
    EXPECT_EQ(p.Child(0), &c2);
    EXPECT_EQ(p.Child(1), &c0);
    EXPECT_EQ(p.Child(2), &c1);
    EXPECT_EQ(c1.SiblingIndex(), 2);
}

TEST(TransformHierarchy, LookAtWithUpHint) {
    HeadlessRunner runner;
    Transform& t = runner.GetScene().CreateObject("t").GetTransform();
    t.SetPosition({1, 1, 1});
    t.LookAt({1, 1, 5}, {0, 1, 0});
    ExpectNear(t.Forward(), {0, 0, 1});
    // LookAt takes a point, so a direction is passed as the object's own position plus an offset.
    t.LookAt(Vec3{1, 1, 1} + Vec3{0, 0, -1}, {0, 1, 0});
    ExpectNear(t.EulerAngles(), {0, 180, 0}, 0.01f);
    ExpectNear(t.Up(), {0, 1, 0});
}
