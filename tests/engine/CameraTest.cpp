// The camera as data: which camera is the main one, and the mapping between world points,
// screen pixels and rays.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRunner.h"
#include "engine/render/Camera.h"

using namespace eng;

namespace {

// Checks which camera serves as the main one and how it maps world points to pixels and back. Each
// test builds its cameras in a fresh headless scene through the fixture, moves or switches them,
// and compares the results within 0.001 per axis. The screen size belongs to the Camera class
// rather than to one camera, so the fixture sets it before each test.
void ExpectVec(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what << ".x";
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what << ".y";
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what << ".z";
}

struct CameraFixture : ::testing::Test {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    void SetUp() override { Camera::SetScreenSize({1920, 1080}); }
    Camera& MakeCamera(const char* name) { return scene.CreateObject(name).AddComponent<Camera>(); }
};

}  // namespace

TEST_F(CameraFixture, MainPrefersTheMainCameraThenAnyActiveOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& other = MakeCamera("Minimap");
    EXPECT_EQ(Camera::Main(), &other) << "the only camera serves";
    // Made second, yet it wins at once, so creation order does not decide. It is then disabled,
    // deactivated through its owner and destroyed in turn, being restored between steps so that
    // each cause is tested alone.
    Camera& main = MakeCamera("Main Camera");
    EXPECT_EQ(Camera::Main(), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &other);
    main.SetEnabled(true);
    main.Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), &other);
    main.Owner().SetActive(true);
    scene.DestroyImmediate(main.Owner());
    EXPECT_EQ(Camera::Main(), &other);
}

TEST_F(CameraFixture, OrthographicScreenMappingAndRays) {
    Camera& cam = MakeCamera("Main Camera");
    cam.GetTransform().SetPosition({1, 2, -10});
    // Half the view's width in world units: half-height 5 times the aspect, about 8.89. A point
    // 2.5 above the camera is half of that half-height, so it lands at 540 + 270 = 810. The screen
    // z is the distance along the view, and is -1 for the point behind the camera.
    const float halfW = 5 * 1920.0f / 1080.0f;
    struct Case {
        Vec3 world, screen;
    };
    const Case cases[] = {
        {{1, 2, 0}, {960, 540, 10}},
        {{1 + halfW, 7, 5}, {1920, 1080, 15}},
        {{1 - halfW, -3, -11}, {0, 0, -1}},
        {{1, 4.5f, 0}, {960, 810, 10}},
    };
    for (const Case& c : cases) {
        ExpectVec(cam.WorldToScreen(c.world), c.screen, "to screen");
        ExpectVec(cam.ScreenToWorld(c.screen), c.world, "back to world");
    }
    Ray r = cam.ScreenToWorldRay({1920, 540});
    ExpectVec(r.origin, {1 + halfW, 2, -10 + cam.nearClipPlane}, "ray origin on the near plane");
    ExpectVec(r.direction, {0, 0, 1}, "parallel to the view");

    cam.orthographicSize = 2.5f;
    ExpectVec(cam.WorldToScreen({1, 4.5f, 0}), {960, 1080, 10}, "half the size, twice the zoom");
}

TEST_F(CameraFixture, TurnedAndPerspectiveCamerasRoundTrip) {
    Camera& cam = MakeCamera("Main Camera");
    cam.GetTransform().SetPosition({0, 10, -10});
    cam.GetTransform().SetEulerAngles({45, 0, 0});  // looking down at the ground
    // Perspective must come last: the checks after the loop use the camera in the mode it leaves
    // behind.
    for (bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam.orthographic = ortho;
        Vec3 world{3, 0, 2};
        Vec3 s = cam.WorldToScreen(world);
        ExpectVec(cam.ScreenToWorld(s), world, "round trip");
        // The ray through that pixel passes through the point.
        Ray r = cam.ScreenToWorldRay({s.x, s.y});
        Vec3 toPoint = world - r.origin;
        Vec3 along = r.direction.Normalized() * toPoint.Dot(r.direction.Normalized());
        // What remains after removing the part along the ray is the point's distance from the ray.
        EXPECT_NEAR((toPoint - along).Length(), 0, 1e-3f);
    }
    // Perspective: a point on the view axis sits at the centre whatever its distance.
    Vec3 ahead = cam.GetTransform().Position() + cam.GetTransform().Forward() * 7;
    ExpectVec(cam.WorldToScreen(ahead), {960, 540, 7}, "centre");
    // Top edge of the view at distance d is d * tan(fov / 2) above the axis.
    Vec3 top = ahead + cam.GetTransform().Up() * (7 * std::tan(30 * kDegToRad));
    EXPECT_NEAR(cam.WorldToScreen(top).y, 1080, 1e-2f);
}

TEST_F(CameraFixture, ScreenSizeSetsTheAspect) {
    Camera::SetScreenSize({1000, 500});
    EXPECT_FLOAT_EQ(Camera::Aspect(), 2);
    Camera::SetScreenSize({0, 500});
    EXPECT_EQ(Camera::ScreenSize(), (Vec2{1000, 500})) << "a zero size is ignored";
    Camera& cam = MakeCamera("Main Camera");
    // Relies on 1000x500 still being in force: half-height 5 at aspect 2 gives half-width 10, so x
    // = 10 is the right edge.
    EXPECT_NEAR(cam.WorldToScreen({10, 0, 1}).x, 1000, 1e-3f);
    Camera::SetScreenSize({1920, 1080});
}
