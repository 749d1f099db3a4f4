// 2D and 3D geometry helpers: facing rotations, distances, direction snapping, the nearest
// transform, pinch input and the ray query that skips one object, on a real headless scene.
#include "Scripts/Tool/MyUtils2D.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Scripts/Tool/MyUtils3D.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/math/Ray.h"

using eng::Quat;
using eng::Vec2;
using eng::Vec3;

namespace {

// Compares axis by axis with an absolute tolerance of 1e-5, which suits unit vectors and small
// coordinates; the label and the axis name show which part of which case failed.
void ExpectVec(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what << ".x";
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what << ".y";
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what << ".z";
}

void ExpectVec(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what << ".x";
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what << ".y";
}

// Adds a new object with one box collider to the scene, under parent if one is given and otherwise
// without a parent. The object belongs to the scene, so the returned reference is good only while
// that object exists.
eng::BoxCollider2D& MakeBox(eng::Scene& scene, const char* name, Vec3 position, Vec2 size,
                            eng::Transform* parent = nullptr) {
    eng::SceneObject& o = scene.CreateObject(name, parent);
    o.GetTransform().SetPosition(position);
    auto& box = o.AddComponent<eng::BoxCollider2D>();
    box.size = size;
    return box;
}

}  // namespace

TEST(MyUtils2DFacing, TurnsTheLocalXAxisAlongTheDirection) {
    struct Case {
        Vec2 direction;
        float degreesAboutZ;
        Vec3 right;  // where the object's local x axis ends up
    };
    // h is the sine and cosine of 45 degrees, about 0.7071. The directions (3, 3) and (-5, -5) are
    // not unit length, so the expected axes also show that length has no effect. A zero direction
    // gives no turn.
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 1}, 90, {0, 1, 0}},         {{-1, 0}, 180, {-1, 0, 0}},   {{0, 0}, 0, {1, 0, 0}},
        {{1, 0}, 0, {1, 0, 0}},          {{3, 3}, 45, {h, h, 0}},      {{0, -2}, -90, {0, -1, 0}},
        {{-5, -5}, -135, {-h, -h, 0}},
    };
    eng::HeadlessRunner runner;
    eng::Transform& t = runner.GetScene().CreateObject("arrow").GetTransform();
    for (const Case& c : cases) {
        const std::string what = "direction (" + std::to_string(c.direction.x) + ", " + std::to_string(c.direction.y) + ")";
        const Quat q = MyUtils2D::DirectionToQuaternion(c.direction);
        // The rotations are compared by the angle between them and not by component, because q and
        // -q describe the same turn.
        EXPECT_LT(Quat::Angle(q, Quat::AngleAxis(c.degreesAboutZ, {0, 0, 1})), 1e-2f) << what;
        t.SetRotation(q);
        ExpectVec(t.Right(), c.right, what + " right");
        // A turn about z leaves the z axis alone, so a flat object keeps facing the viewer
        // whatever its direction.
        ExpectVec(t.Forward(), {0, 0, 1}, what + " forward stays on the view axis");
    }
    EXPECT_LT(Quat::Angle(MyUtils2D::DirectionToQuaternion({0, 0}), Quat::Identity()), 1e-3f);
}

TEST(MyUtils3DFacing, LiesFlatFacingTheHeadingInTheXZPlane) {
    // Two headings have a y part that must be dropped, and (0, 9, 0) has nothing else: atan2(0, 0)
    // is 0, so it ends up like a heading along x.
    const Vec3 headings[] = {{1, 0, 0}, {0, 0, 1}, {3, 0, 4}, {-1, 7, -1}, {0, -2, -5}, {0, 9, 0}};
    eng::HeadlessRunner runner;
    eng::Transform& t = runner.GetScene().CreateObject("decal").GetTransform();
    for (Vec3 d : headings) {
        const std::string what = "heading (" + std::to_string(d.x) + ", " + std::to_string(d.y) + ", " + std::to_string(d.z) + ")";
        const float theta = std::atan2(d.z, d.x);  // the direction's y plays no part
        t.SetRotation(MyUtils3D::DirectionToQuaternion(d));
        // For heading (3, 0, 4) the cosine is 0.6 and the sine 0.8, so local x becomes (0.6, 0,
        // 0.8) and local y (-0.8, 0, 0.6). Both lie in the ground plane, and local z points
        // straight down for every heading.
        ExpectVec(t.Right(), {std::cos(theta), 0, std::sin(theta)}, what + " local x");
        ExpectVec(t.Up(), {-std::sin(theta), 0, std::cos(theta)}, what + " local y");
        ExpectVec(t.Forward(), {0, -1, 0}, what + " local z");
    }
}

TEST(MyUtils2DDirections, OrthonormalSnapsToTheAxisWithThirtyDegreesToTheHorizontal) {
    struct Case {
        Vec2 vector, defaultVector, want;
        const char* why;
    };
    const Vec2 d{0.25f, 0.75f};  // recognisably not an axis
    // The vector is normalised first. If the size of its y is then above 0.5, the sine of 30
    // degrees, the result is up or down, otherwise left or right. (0.2, 0.15) has length 0.25, so
    // y becomes 0.6 and the answer is up, while (4, 1) has the larger raw y but only about 0.24
    // after scaling. Vectors of nearly no length return the default; the rows place that cut-off
    // between about 1.4e-6 and 3e-5.
    const Case cases[] = {
        {{1, 0.6f}, d, {0, 1}, "n.y ~ 0.51 is above the line"},
        {{1, 0.5f}, d, {1, 0}, "n.y ~ 0.45 stays horizontal"},
        {{0.3f, -0.9f}, d, {0, -1}, "steeply down"},
        {{-3, 0}, d, {-1, 0}, "left"},
        {{4, 1}, d, {1, 0}, "long and shallow: judged after normalising"},
        {{0.2f, 0.15f}, d, {0, 1}, "short and steep: judged after normalising"},
        {{-1, -0.5f}, d, {-1, 0}, "shallow down-left is left"},
        {{-1, 0.7f}, d, {0, 1}, "steep up-left is up"},
        {{std::cos(0.5235988f), std::sin(0.5235988f) - 1e-6f}, d, {1, 0}, "just under 30 degrees is horizontal"},
        {{0, 0}, d, d, "zero gives the default"},
        {{1e-6f, -1e-6f}, d, d, "below the zero tolerance"},
        {{3e-5f, 0}, d, {1, 0}, "small but above the tolerance"},
        {{0, 0}, {0, -1}, {0, -1}, "any default"},
    };
    // The result is exactly an axis or the default itself, so no tolerance is needed.
    for (const Case& c : cases) EXPECT_EQ(MyUtils2D::OrthonormalVector2(c.vector, c.defaultVector), c.want) << c.why;
}

TEST(MyUtils2DDirections, FreeVectorNormalisesOrFallsBack) {
    struct Case {
        Vec2 vector, want;
    };
    // The default is not of unit length, so getting it back unchanged shows that the fallback is
    // not normalised.
    const Vec2 d{7, -7};
    // (3, 4) has length 5 and becomes (0.6, 0.8). A length of 0.001 is still normalised, while
    // (1e-6, 1e-6) counts as zero.
    const Case cases[] = {
        {{3, 4}, {0.6f, 0.8f}}, {{0, 0}, d}, {{-0.001f, 0}, {-1, 0}}, {{1e-6f, 1e-6f}, d}, {{0, -20}, {0, -1}},
    };
    for (const Case& c : cases) {
        const Vec2 got = MyUtils2D::FreeVector2(c.vector, d);
        ExpectVec(got, c.want, "vector (" + std::to_string(c.vector.x) + ", " + std::to_string(c.vector.y) + ")");
    }
}

TEST(MyUtilsDistances, CompareDistanceIsStrictlyFartherThanTheAbsoluteDistance) {
    struct Case {
        float distance;
        bool farther;
    };
    // The points are 5 apart in both forms.
    const Case cases[] = {{5, false}, {4.9f, true}, {5.1f, false}, {-4.9f, true}, {-5, false}, {0, true}};
    // The differences are (3, 4), (3, -4) and (0, 3, 4), each of length 5. The limit's sign is
    // dropped, so -4.9 acts as 4.9 and the points are farther. A distance equal to the limit is
    // not farther, which is why 5 and -5 both give false.
    for (const Case& c : cases) {
        EXPECT_EQ(MyUtils2D::CompareDistance({0, 0}, {3, 4}, c.distance), c.farther) << "2D, " << c.distance;
        EXPECT_EQ(MyUtils2D::CompareDistance({-1, 2}, {2, -2}, c.distance), c.farther) << "2D moved, " << c.distance;
        EXPECT_EQ(MyUtils3D::CompareDistance({1, 1, 1}, {1, 4, 5}, c.distance), c.farther) << "3D, " << c.distance;
    }
    EXPECT_FALSE(MyUtils2D::CompareDistance({2, 2}, {2, 2}, 0)) << "the same point is not farther than 0";
}

TEST(MyUtilsDistances, TransformDistanceUsesWorldXYOnly) {
    eng::HeadlessRunner runner;
    eng::Scene& scene = runner.GetScene();
    eng::SceneObject& base = scene.CreateObject("base");
    base.GetTransform().SetPosition({10, 0, 3});
    eng::SceneObject& child = scene.CreateObject("child", &base.GetTransform());
    // The child's world position is (13, 4, -47). Against (10, 0, 99) that leaves 3 in x and 4 in
    // y, hence 5. Using the local position by mistake would give about 8.06, and counting z would
    // give far more.
    child.GetTransform().SetLocalPosition({3, 4, -50});
    eng::SceneObject& other = scene.CreateObject("other");
    other.GetTransform().SetPosition({10, 0, 99});
    EXPECT_FLOAT_EQ(MyUtils2D::Distance(child.GetTransform(), other.GetTransform()), 5) << "world positions, z ignored";
    EXPECT_FLOAT_EQ(MyUtils2D::Distance(other.GetTransform(), child.GetTransform()), 5);
    // These two share x and y and are 96 apart in z, so the distance is 0.
    EXPECT_FLOAT_EQ(MyUtils2D::Distance(base.GetTransform(), other.GetTransform()), 0);
}

TEST(MyUtilsDistances, ClosestDistanceBetweenColliders) {
    eng::HeadlessRunner runner;
    eng::Scene& scene = runner.GetScene();
    // Box a covers -1..1 on both axes. The box named apart starts at x = 4, which leaves a gap of
    // 3, and its z of 4 does not count. The circle's lowest point is y = 5, so it is 4 above the
    // top edge of a.
    auto& a = MakeBox(scene, "a", {0, 0, 0}, {2, 2});
    auto& apart = MakeBox(scene, "apart", {5, 0, 4}, {2, 2});
    auto& overlapping = MakeBox(scene, "overlapping", {1.5f, 0.5f, 0}, {2, 2});
    auto& touching = MakeBox(scene, "touching", {0, 2, 0}, {2, 2});
    eng::SceneObject& round = scene.CreateObject("round");
    round.GetTransform().SetPosition({0, 6, 0});
    auto& circle = round.AddComponent<eng::CircleCollider2D>();
    circle.radius = 1;

    EXPECT_FLOAT_EQ(MyUtils2D::ClosestDistance(&a, &apart), 3);
    EXPECT_FLOAT_EQ(MyUtils2D::ClosestDistance(&apart, &a), 3);
    EXPECT_FLOAT_EQ(MyUtils2D::ClosestDistance(&a, &circle), 4);
    // Overlap gives 0 and not a negative depth, so this result cannot tell overlapping from
    // touching.
    EXPECT_FLOAT_EQ(MyUtils2D::ClosestDistance(&a, &overlapping), 0);
    EXPECT_FLOAT_EQ(MyUtils2D::ClosestDistance(&a, &touching), 0);
    EXPECT_FLOAT_EQ(MyUtils2D::ClosestDistance(&a, &a), 0);
    // Two missing colliders give 0, but one missing collider gives infinity, so a test for "closer
    // than some limit" fails when just one side is absent.
    EXPECT_FLOAT_EQ(MyUtils2D::ClosestDistance(nullptr, nullptr), 0);
    // Nothing is near a missing collider (and nothing is read through it).
    EXPECT_EQ(MyUtils2D::ClosestDistance(&a, nullptr), std::numeric_limits<float>::infinity());
    EXPECT_EQ(MyUtils2D::ClosestDistance(nullptr, &circle), std::numeric_limits<float>::infinity());
}

TEST(MyUtils2DNearest, FirstOfTheNearestInXYWins) {
    eng::HeadlessRunner runner;
    eng::Scene& scene = runner.GetScene();
    std::map<std::string, eng::Transform*> at;
    // Creates a named object and hands its transform out in two ways: a raw pointer kept in the
    // map for looking up the expected result, and a Ref for the lists passed to the search.
    auto make = [&](const char* name, Vec3 p) {
        eng::SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(p);
        at[name] = &o.GetTransform();
        return eng::Ref<eng::Transform>(o.GetTransform());
    };
    const auto east = make("east", {3, 0, 0});
    const auto north = make("north", {0, 3, 0});
    const auto deep = make("deep", {0, 2.5f, -40});  // near in x-y, far in z
    const auto far = make("far", {9, 9, 0});

    struct Case {
        std::vector<eng::Ref<eng::Transform>> list;
        Vec2 from;
        const char* want;  // null for none
        const char* why;
    };
    // Distances are measured in x and y only: deep is 2.5 from the origin despite its z of -40 and
    // beats east and north at 3. On a tie the earlier entry stays, so a later one must be strictly
    // nearer to replace it.
    const std::vector<Case> cases = {
        {{east, north}, {0, 0}, "east", "a tie goes to the earlier"},
        {{north, east}, {0, 0}, "north", "a tie goes to the earlier, either order"},
        {{far, east, north, deep}, {0, 0}, "deep", "z is ignored"},
        {{far}, {0, 0}, "far", "a single element"},
        {{east, far}, {8, 8}, "far", "a later, nearer element replaces the first"},
        {{}, {0, 0}, nullptr, "an empty list"},
    };
    for (const Case& c : cases) {
        eng::Transform* got = MyUtils2D::GetNearestTransform(c.list, c.from);
        // A row without a name expects null; the check on c.want keeps a null pointer from being
        // used as a map key.
        EXPECT_EQ(got, c.want ? at[c.want] : nullptr) << c.why;
    }

    // The Ref in each list outlives its target here, and the search has to detect that before it
    // reads a position. The raw pointer stored under "deep" is now dangling and must not be read
    // again.
    scene.DestroyImmediate(deep->Owner());
    EXPECT_EQ(MyUtils2D::GetNearestTransform(std::vector{deep, far, north}, {0, 0}), at["north"])
        << "a destroyed entry is passed over";
    // A list with nothing but destroyed entries gives null, the same as an empty list.
    EXPECT_EQ(MyUtils2D::GetNearestTransform(std::vector{deep}, {0, 0}), nullptr);
}

TEST(MyUtils2DInput, PinchNeedsExactlyTwoFingersAndMeasuresTheirSpread) {
    eng::HeadlessRunner runner;
    eng::Input& input = eng::Input::Current();
    runner.Step();
    EXPECT_FLOAT_EQ(MyUtils2D::GetPinch(), 0) << "no fingers";

    input.QueueTouch(1, {100, 100}, eng::TouchPhase::Began);
    runner.Step();
    // Queued touches take effect at the next Step. The finger travels 100 units here, so the 0
    // below comes from there being only one finger, not from a lack of movement.
    input.QueueTouch(1, {160, 180}, eng::TouchPhase::Moved);
    runner.Step();
    EXPECT_FLOAT_EQ(MyUtils2D::GetPinch(), 0) << "one moving finger";

    // The second finger lands 300 to the right of the first. It has no earlier position to compare
    // with, and the first finger rests in this step, so the pinch is 0.
    input.QueueTouch(2, {460, 180}, eng::TouchPhase::Began);
    runner.Step();
    EXPECT_FLOAT_EQ(MyUtils2D::GetPinch(), 0) << "two fingers that did not move";

    // Finger 2 moves away by 50 along the line between them.
    input.QueueTouch(2, {510, 180}, eng::TouchPhase::Moved);
    runner.Step();
    // The pinch is the new spacing minus the spacing one step earlier: 350 - 300 = 50. It is
    // positive when the fingers spread.
    EXPECT_NEAR(MyUtils2D::GetPinch(), 50, 1e-3f) << "spreading";

    // Both move at once: previous 350 apart, now |(170,180) - (430,280)|.
    input.QueueTouch(1, {170, 180}, eng::TouchPhase::Moved);
    // Both moves are queued before one Step, so they count as a single change and the old spacing
    // uses both old positions.
    input.QueueTouch(2, {430, 280}, eng::TouchPhase::Moved);
    runner.Step();
    // The new spacing is about 278.57, so the result is about -71.43; closing fingers give a
    // negative value.
    EXPECT_NEAR(MyUtils2D::GetPinch(), std::hypot(260.0f, 100.0f) - 350.0f, 1e-3f) << "closing";

    input.QueueTouch(3, {900, 900}, eng::TouchPhase::Began);
    // Finger 1 moves 70 in the same step, so a pinch measured from the first two fingers would not
    // be 0. The 0 must come from the finger count.
    input.QueueTouch(1, {100, 180}, eng::TouchPhase::Moved);
    runner.Step();
    // This has to hold first: without three fingers registered, a result of 0 would not show what
    // the next check claims.
    ASSERT_EQ(eng::Input::TouchCount(), 3);
    EXPECT_FLOAT_EQ(MyUtils2D::GetPinch(), 0) << "three fingers";
}

namespace {

// A shape on the ray's path that is never hit, but notes the layers of the watched objects at
// the moment the ray query tests it.
class LayerProbe : public eng::Behaviour<LayerProbe, eng::Collider2D> {
public:
    // Raw pointers into the scene: the listed objects must still exist whenever a query reaches
    // the probe.
    std::vector<eng::SceneObject*> watched;
    // Recording is off while this is null. It is a pointer because OverlapPoint is const: the
    // method may not change the probe's own members but may append to a list kept elsewhere.
    std::vector<std::vector<int>>* seen = nullptr;

    eng::Shape2D Shape() const override { return eng::Shape2D::Box; }
    eng::Bounds Bounds() const override { return {GetTransform().Position(), {0.5f, 0.5f, 0}}; }
    // The query calls this while it runs, which is the only moment the temporary layers can be
    // seen from outside. It stores one entry of layers per call and returns false, so the ray goes
    // on to whatever lies behind.
    bool OverlapPoint(Vec2) const override {
        std::vector<int> layers;
        for (eng::SceneObject* o : watched) layers.push_back(o->Layer());
        if (seen) seen->push_back(layers);
        return false;
    }
};

// Members are built in the order they are declared, and later ones use earlier ones: the scene
// needs the runner, the plate needs the shield, and spareTip needs spare. Moving a line above what
// it depends on would read a reference that is not bound yet. The framework builds a new fixture
// for each test, so layer changes do not carry over.
struct RaycastScene : ::testing::Test {
    eng::HeadlessRunner runner;
    eng::Scene& scene = runner.GetScene();
    // The ray starts at z = -10 and runs along +z, so a hit's distance is its z plus 10: 10 for
    // the shield, 11 for the plate and 15 for the wall.
    const eng::Ray ray{{0, 0, -10}, {0, 0, 1}};
    const int ignoreLayer = eng::Layers::NameToLayer("Ignore Raycast");

    // The ray meets, in this order: the shield (z 0) and its child plate (z 1), then the wall (z 5).
    eng::BoxCollider2D& shield = MakeBox(scene, "shield", {0, 0, 0}, {2, 2});
    eng::BoxCollider2D& plate = MakeBox(scene, "plate", {0, 0, 1}, {2, 2}, &shield.GetTransform());
    eng::SceneObject& spare = scene.CreateObject("spare", &shield.GetTransform());
    eng::SceneObject& spareTip = scene.CreateObject("spareTip", &spare.GetTransform());
    eng::SceneObject& marked = scene.CreateObject("marked", &plate.GetTransform());
    eng::BoxCollider2D& wall = MakeBox(scene, "wall", {0, 0, 5}, {4, 4});

    void SetUp() override {
        // The five objects of the hierarchy get five different layers, so putting one shared value
        // back on all of them would be noticed. The wall has layer 8 like the shield, so leaving
        // out the shield's layer instead of its objects would lose the wall too.
        shield.Owner().SetLayer(8);
        plate.Owner().SetLayer(0);
        spare.SetLayer(9);
        // spare is switched off but keeps a child, which checks that the walk down the hierarchy
        // does not stop at inactive objects.
        spare.SetActive(false);
        spareTip.SetLayer(4);
        // This object is on the ignored layer from the start and must still be there afterwards,
        // not moved to some default.
        marked.SetLayer(ignoreLayer);
        wall.Owner().SetLayer(8);
        runner.Step();
    }
    // The order is fixed, so two results of Layers() can be compared entry by entry, and the
    // probe's records use the same order.
    std::vector<eng::SceneObject*> Hierarchy() { return {&shield.Owner(), &plate.Owner(), &spare, &spareTip, &marked}; }
    std::vector<int> Layers() {
        std::vector<int> out;
        for (eng::SceneObject* o : Hierarchy()) out.push_back(o->Layer());
        return out;
    }
};

}  // namespace

TEST_F(RaycastScene, SkipsTheIgnoredHierarchyAndHitsWhatIsBehindIt) {
    // Without this the later checks would prove little: the shield really is the first thing hit
    // when nothing is skipped.
    ASSERT_EQ(eng::Physics2D::GetRayIntersection(ray).collider.Get(), &shield) << "the plain query sees the shield";

    const std::vector<int> before = Layers();
    const eng::RaycastHit2D hit = MyUtils2D::Raycast2DWithout(ray, shield.Owner());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.Get(), &wall) << "neither the shield nor its child plate";
    EXPECT_NEAR(hit.distance, 15, 1e-4f);
    ExpectVec(hit.point, {0, 0}, "hit point");
    // The query moves objects to another layer for its duration, so the saved list must match
    // again once it returns.
    EXPECT_EQ(Layers(), before) << "every layer as it was";

    // Only the given object and what lies below it are skipped. The parent keeps its layer, so the
    // ray meets the shield first again.
    EXPECT_EQ(MyUtils2D::Raycast2DWithout(ray, plate.Owner()).collider.Get(), &shield)
        << "ignoring a child leaves its parent visible";
    EXPECT_EQ(MyUtils2D::Raycast2DWithout(ray, wall.Owner()).collider.Get(), &shield);
    EXPECT_EQ(Layers(), before);

    // With the wall off and the shield's hierarchy skipped, the hit converts to false. The layers
    // must be restored on this path as well, not only after a hit.
    wall.Owner().SetActive(false);
    EXPECT_FALSE(MyUtils2D::Raycast2DWithout(ray, shield.Owner())) << "nothing else on the path";
    EXPECT_EQ(Layers(), before);
}

TEST_F(RaycastScene, EveryObjectOfTheHierarchyIsIgnoredDuringTheQueryInactiveOnesToo) {
    std::vector<std::vector<int>> seen;
    eng::SceneObject& probeObject = scene.CreateObject("probe");
    // At z = 3 the probe sits behind the plate and in front of the wall, so the ray has to pass it
    // once the hierarchy is skipped.
    probeObject.GetTransform().SetPosition({0, 0, 3});
    auto& probe = probeObject.AddComponent<LayerProbe>();
    probe.watched = Hierarchy();
    probe.seen = &seen;

    const std::vector<int> before = Layers();
    MyUtils2D::Raycast2DWithout(ray, shield.Owner());
    // Stops here if the probe was not asked, because reading seen[0] from an empty vector would be
    // undefined.
    ASSERT_EQ(seen.size(), 1u) << "the probe is asked once";
    // The expected list is one ignoreLayer per object of the hierarchy, built with the
    // count-and-value constructor; braces would make a list of two numbers instead.
    EXPECT_EQ(seen[0], std::vector<int>(before.size(), ignoreLayer)) << "shield, plate, inactive spare, its child, marked";
    EXPECT_EQ(Layers(), before) << "and all put back, the one already ignored included";
}
