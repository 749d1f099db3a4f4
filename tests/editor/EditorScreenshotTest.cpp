// The editor's window under a virtual X display: `duel --edit SCENE --screenshot PATH --at S`
// saves the whole window, and the picture holds the panels, the scene drawn by the game's
// renderer in the scene view, and the collider overlay over it. Skipped where there is no
// xvfb-run, no editor in the build, or no OpenGL ES under the virtual display.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "support/DuelProcess.h"

#ifdef DUEL_HAS_EDITOR
#include "engine/images/ImageFile.h"
#endif

namespace {

class EditorScreenshotTest : public duel_test::DuelProcessTest {
protected:
    EditorScreenshotTest() : DuelProcessTest("editshot") {}
};

}  // namespace

#ifndef DUEL_HAS_EDITOR

TEST_F(EditorScreenshotTest, EditorWindowShowsPanelsAndTheScene) { GTEST_SKIP() << "this build has no editor"; }

#else

namespace {

constexpr eng::Color kBackground{0.8f, 0.3f, 0.25f, 1};

// A camera with a background no panel has, and two boxes in front of it.
std::string SceneText() {
    eng::RegisterEngineComponents();
    eng::Engine engine;
    eng::Scene& s = engine.GetScene();
    eng::SceneObject& cam = s.CreateObject(eng::Camera::kMainName);
    cam.AddComponent<eng::Camera>().backgroundColor = kBackground;
    cam.GetTransform().SetPosition({0, 0, -10});
    for (float x : {-2.0f, 2.0f}) {
        eng::SceneObject& box = s.CreateObject(x < 0 ? "LeftBox" : "RightBox");
        box.GetTransform().SetPosition({x, 0, 0});
        box.AddComponent<eng::BoxCollider>().size = {2, 2, 2};
    }
    return eng::SaveSceneText(s).value_or("");
}

struct Rgb {
    int r, g, b;
};

Rgb At(const eng::PixelImage& img, int x, int y) {
    const uint8_t* p = img.Row(y) + x * 4;
    return {p[0], p[1], p[2]};
}

// The share of the pixels in a box that `test` accepts.
template <class Test>
double Share(const eng::PixelImage& img, int x0, int y0, int x1, int y1, Test&& test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(At(img, x, y));
    return double(n) / (double(x1 - x0) * (y1 - y0));
}

bool Near(Rgb c, Rgb want, int tolerance) {
    return std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b) <= tolerance;
}

}  // namespace

TEST_F(EditorScreenshotTest, EditorWindowShowsPanelsAndTheScene) {
    if (!duel_test::HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string text = SceneText();
    ASSERT_FALSE(text.empty());
    Write("Boxes.scene.json", text);
    const duel_test::RunResult r = RunUnderXvfb("--edit Boxes.scene.json --screenshot editor.png --at 0.5");
    if (std::string why = duel_test::NoDisplayReason(r); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(r.status, 0) << "stdout: " << r.out << "\nstderr: " << r.err;
    EXPECT_EQ(duel_test::ReadFile(Path("Boxes.scene.json")), text) << "looking saves nothing";

    std::optional<eng::PixelImage> img = eng::LoadPng(Path("editor.png"));
    ASSERT_TRUE(img.has_value());
    ASSERT_EQ(img->width, 1280);
    ASSERT_EQ(img->height, 720);
    const Rgb bg{int(kBackground.r * 255 + 0.5f), int(kBackground.g * 255 + 0.5f), int(kBackground.b * 255 + 0.5f)};

    // The middle of the window is the scene view: the scene's own background, drawn by the
    // game's renderer, with the boxes' green outlines over it.
    const double sceneShare = Share(*img, 300, 120, 880, 500, [&](Rgb c) { return Near(c, bg, 30); });
    EXPECT_GT(sceneShare, 0.6) << "scene background share " << sceneShare;
    const double outline = Share(*img, 300, 120, 880, 500, [](Rgb c) { return c.g > 180 && c.r < 150 && c.b < 170; });
    EXPECT_GT(outline, 0.002) << "collider outline share " << outline;

    // The sides are panels: dark, with light text (the hierarchy's names, the log's counts).
    const double leftDark = Share(*img, 0, 100, 250, 500, [](Rgb c) { return c.r + c.g + c.b < 150; });
    EXPECT_GT(leftDark, 0.7) << "hierarchy panel dark share " << leftDark;
    const double leftText = Share(*img, 0, 80, 250, 200, [](Rgb c) { return c.r + c.g + c.b > 450; });
    EXPECT_GT(leftText, 0.005) << "hierarchy text share " << leftText;
    EXPECT_LT(Share(*img, 930, 100, 1280, 700, [&](Rgb c) { return Near(c, bg, 30); }), 0.01)
        << "the inspector is not the scene";
}

#endif
