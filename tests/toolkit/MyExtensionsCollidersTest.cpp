// The closest point of a 2D collider's world bounds to a position.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Scripts/Tool/MyExtensions.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"

using eng::Vec2;
using eng::Vec3;

TEST(MyExtensionsColliders, ClosestPointOnBoundsClampsIntoTheWorldBox) {
    eng::HeadlessRunner runner;
    eng::Scene& scene = runner.GetScene();

    // A 2 x 4 box at (0, 0), on a plane far from z = 0: world x -1..1, y -2..2.
    eng::SceneObject& boxObject = scene.CreateObject("box");
    boxObject.GetTransform().SetPosition({0, 0, 7});
    auto& box = boxObject.AddComponent<eng::BoxCollider2D>();
    box.size = {2, 4};

    // Offset (1, 0) and scale 2 on a 1 x 1 box: world x 1..3, y -1..1.
    eng::SceneObject& scaledObject = scene.CreateObject("scaled");
    scaledObject.GetTransform().SetLocalScale({2, 2, 1});
    auto& scaled = scaledObject.AddComponent<eng::BoxCollider2D>();
    scaled.offset = {1, 0};

    // A 2 x 2 box turned 45 degrees: its bounds reach sqrt(2) each way.
    eng::SceneObject& turnedObject = scene.CreateObject("turned");
    turnedObject.GetTransform().SetPosition({10, 10, 0});
    turnedObject.GetTransform().SetEulerAngles({0, 0, 45});
    auto& turned = turnedObject.AddComponent<eng::BoxCollider2D>();
    turned.size = {2, 2};

    // A circle of radius 1 at (3, 3): bounds 2..4 both ways.
    eng::SceneObject& roundObject = scene.CreateObject("round");
    roundObject.GetTransform().SetPosition({3, 3, 0});
    auto& round = roundObject.AddComponent<eng::CircleCollider2D>();
    round.radius = 1;

    const float r2 = std::sqrt(2.0f);
    struct Case {
        const char* what;
        const eng::Collider2D& collider;
        Vec2 position, want;
    };
    const std::vector<Case> cases = {
        {"left of the box within its y range: the left edge at the same y", box, {-5, 1}, {-1, 1}},
        {"right of it", box, {4, -1.5f}, {1, -1.5f}},
        {"above it", box, {0.25f, 9}, {0.25f, 2}},
        {"off a corner", box, {5, -5}, {1, -2}},
        {"inside: unchanged", box, {0.3f, -1.2f}, {0.3f, -1.2f}},
        {"on the edge", box, {1, 2}, {1, 2}},
        {"offset and scale count", scaled, {0, 0}, {1, 0}},
        {"inside the offset box", scaled, {2.5f, 0.5f}, {2.5f, 0.5f}},
        {"the bounds of a turned box, not the box", turned, {10 + r2, 10 + r2 + 1}, {10 + r2, 10 + r2}},
        {"a circle's bounds", round, {0, 3}, {2, 3}},
        {"a circle's bounding corner", round, {0, 0}, {2, 2}},
    };
    for (const Case& c : cases) {
        const Vec2 got = MyExtensions::ClosestPointOnBounds(c.collider, c.position);
        EXPECT_NEAR(got.x, c.want.x, 1e-4f) << c.what;
        EXPECT_NEAR(got.y, c.want.y, 1e-4f) << c.what;
    }
}
