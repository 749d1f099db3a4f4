// Screenshots of the duel executable: the window's frame under a virtual X display (xvfb-run),
// read back from the PNG it saves. Skipped where there is no xvfb-run, no window in the build,
// or no OpenGL ES under the virtual display; without any display the request fails cleanly.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "support/DuelProcess.h"

#ifdef DUEL_HAS_WINDOW
#include "engine/images/ImageFile.h"
#endif

namespace fs = std::filesystem;

namespace {

using duel_test::ReadFile;
using duel_test::RunResult;

class ScreenshotTest : public duel_test::DuelProcessTest {
protected:
    ScreenshotTest() : DuelProcessTest("shot") {}

    // A run that hangs is cut off after two minutes.
    RunResult Run(const std::string& prefix, const std::string& args) const { return RunDuel(prefix, args, 120); }
};

}  // namespace

// Without any display a screenshot cannot be taken: one line says so and the run fails, rather
// than falling back to the endless terminal demo.
TEST_F(ScreenshotTest, WithoutADisplayAScreenshotFailsWithOneLine) {
    for (const char* args : {"--headless --screenshot shot.png --at 1", "--screenshot shot.png --at 1"}) {
        SCOPED_TRACE(args);
        const RunResult r = Run("env -u DISPLAY -u WAYLAND_DISPLAY", args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "stderr: " << r.err;
        EXPECT_NE(r.err.find("display"), std::string::npos) << "stderr: " << r.err;
        EXPECT_FALSE(fs::exists(Path("shot.png")));
    }
}

#ifndef DUEL_HAS_WINDOW

TEST_F(ScreenshotTest, WindowFrameShowsTheScene) { GTEST_SKIP() << "this build has no window"; }

#else

namespace {

using duel_test::HaveXvfbRun;
using duel_test::NoDisplayReason;

uint32_t Packed(const eng::PixelImage& img, int x, int y) {
    const uint8_t* p = img.Row(y) + x * 4;
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb At(const eng::PixelImage& img, int x, int y) {
    const uint8_t* p = img.Row(y) + x * 4;
    return {double(p[0]), double(p[1]), double(p[2])};
}

// The mean colour of rows [y0, y1) between columns x0 and x1.
Rgb Mean(const eng::PixelImage& img, int x0, int x1, int y0, int y1) {
    Rgb m;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb c = At(img, x, y);
            m.r += c.r;
            m.g += c.g;
            m.b += c.b;
        }
    const double n = double(x1 - x0) * (y1 - y0);
    return {m.r / n, m.g / n, m.b / n};
}

double Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The share of the pixels of rows [y0, y1) within `tolerance` of `c`.
double ShareNear(const eng::PixelImage& img, Rgb c, double tolerance, int y0, int y1) {
    int near = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width; ++x) near += Distance(At(img, x, y), c) <= tolerance;
    return double(near) / (double(img.width) * (y1 - y0));
}

size_t DistinctColours(const eng::PixelImage& img) {
    std::set<uint32_t> seen;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) seen.insert(Packed(img, x, y));
    return seen.size();
}

}  // namespace

TEST_F(ScreenshotTest, WindowFrameShowsTheScene) {
    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const RunResult r = RunUnderXvfb("--screenshot shot.png --at 2.0 --seed 1");
    if (std::string why = NoDisplayReason(r); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(r.status, 0) << "stdout: " << r.out << "\nstderr: " << r.err;

    std::optional<eng::PixelImage> img = eng::LoadPng(Path("shot.png"));
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 1280);
    EXPECT_EQ(img->height, 720);
    // A drawn scene, not a cleared screen: bars, buttons, combatants, text.
    EXPECT_GE(DistinctColours(*img), 12u);
    // Above the health bars there is only sky: the top of the background tile, drawn the right
    // way up (white where the texture is missing: the flat fallback).
    Rgb sky{255, 255, 255};
    if (auto tile = eng::LoadPng(DUEL_BINARY_DIR "/Resources/Sprites/bg_tile.png"))
        sky = Mean(*tile, tile->width / 10, tile->width * 9 / 10, 0, std::max(1, tile->height / 60));
    const int rows = img->height / 60;
    EXPECT_GT(ShareNear(*img, sky, 45, 0, rows), 0.9)
        << "sky " << sky.r << "," << sky.g << "," << sky.b << "; top rows' mean "
        << Mean(*img, 0, img->width, 0, rows).r << "," << Mean(*img, 0, img->width, 0, rows).g << ","
        << Mean(*img, 0, img->width, 0, rows).b;
    // And the bottom rows are not sky (the ground), so the picture is not upside down.
    EXPECT_LT(ShareNear(*img, sky, 45, img->height - rows, img->height), 0.5);
}

// Offscreen, frames step by the fixed delta: the same seed draws the same match pixel for pixel,
// and a later moment of it draws something else.
TEST_F(ScreenshotTest, OffscreenFramesOfOneSeedAreTheSamePixels) {
    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string args = "--headless --autoplay --seed 7 --screenshot ";
    const RunResult first = RunUnderXvfb(args + "a.png --at 5");
    if (std::string why = NoDisplayReason(first); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(first.status, 0) << "stderr: " << first.err;
    ASSERT_EQ(RunUnderXvfb(args + "b.png --at 5").status, 0);
    ASSERT_EQ(RunUnderXvfb(args + "c.png --at 6").status, 0);

    auto a = eng::LoadPng(Path("a.png")), b = eng::LoadPng(Path("b.png")), c = eng::LoadPng(Path("c.png"));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->width, 1280);
    EXPECT_EQ(a->height, 720);
    EXPECT_TRUE(a->rgba == b->rgba) << "two runs of one seed drew different frames";
    EXPECT_FALSE(a->rgba == c->rgba) << "the match did not move on in a second";
}

// The atlas packed at build time holds the very pages the renderer would pack at start: a frame
// drawn from it is the same, pixel for pixel, as one drawn after packing the pictures there and
// then (which a developer asks for with DUEL_SPRITE_ATLAS=start); and the build's atlas is
// current, so the first run did not fall back to packing.
TEST_F(ScreenshotTest, ThePackedAtlasDrawsTheSamePixelsAsPackingAtStart) {
    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    if (!fs::exists(DUEL_BINARY_DIR "/Resources/Atlas/sprites.json")) GTEST_SKIP() << "this build packed no atlas";
    const std::string args = "--headless --autoplay --seed 3 --screenshot ";
    const RunResult packed = RunUnderXvfb(args + "packed.png --at 3");
    if (std::string why = NoDisplayReason(packed); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(packed.status, 0) << "stderr: " << packed.err;
    ::setenv("DUEL_SPRITE_ATLAS", "start", 1);
    const RunResult atStart = RunUnderXvfb(args + "start.png --at 3");
    ::unsetenv("DUEL_SPRITE_ATLAS");
    ASSERT_EQ(atStart.status, 0) << "stderr: " << atStart.err;

    EXPECT_EQ(packed.err.find("packing the pictures at start"), std::string::npos) << packed.err;
    auto a = eng::LoadPng(Path("packed.png")), b = eng::LoadPng(Path("start.png"));
    ASSERT_TRUE(a && b);
    EXPECT_GE(DistinctColours(*a), 12u);
    EXPECT_TRUE(a->rgba == b->rgba) << "the packed atlas drew another picture";
}

// The window's sound output is asked for short mixing periods through the content folder's
// settings file (OpenAL Soft's silent output here, which every machine has): a sound reaches the
// speaker within about 15 ms of its play call, not after the library's default 23 ms periods.
TEST_F(ScreenshotTest, TheWindowsSoundOutputHasShortPeriods) {
    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    const RunResult r = RunUnderXvfb("--duration 0.2 --seed 1");
    ::unsetenv("ALSOFT_DRIVERS");
    if (std::string why = NoDisplayReason(r); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t at = r.err.find(" ms periods");
    if (at == std::string::npos) GTEST_SKIP() << "this build plays without OpenAL: " << r.err;
    const size_t from = r.err.rfind(", ", at);
    ASSERT_NE(from, std::string::npos) << r.err;
    const double period = std::stod(r.err.substr(from + 2, at - from - 2));
    EXPECT_LE(period, 10.0) << r.err;
}

// A visible window draws a frame only when it differs from the last one drawn: while the game
// plays every frame is new, while it is paused nothing is drawn (nor swapped) again.
TEST_F(ScreenshotTest, APausedWindowDrawsNothingNew) {
    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    Write("pause.txt", "0.5 tap Space\n");
    struct Counts {
        long frames = -1, drawn = -1;
    };
    auto run = [&](const std::string& args) {
        const RunResult r = RunUnderXvfb(args);
        Counts c;
        if (!NoDisplayReason(r).empty()) return c;
        EXPECT_EQ(r.status, 0) << r.err;
        const size_t in = r.err.find(" frames in ");
        const size_t at = r.err.rfind("window run: ", in);
        const size_t drawn = r.err.find(" drawn)", in);
        if (in == std::string::npos || at == std::string::npos || drawn == std::string::npos) {
            ADD_FAILURE() << r.err;
            return c;
        }
        c.frames = std::stol(r.err.substr(at + 12, in - at - 12));
        c.drawn = std::stol(r.err.substr(r.err.rfind(' ', drawn - 1) + 1));
        return c;
    };
    const Counts playing = run("--autoplay --duration 1.5 --seed 2");
    if (playing.frames < 0) GTEST_SKIP() << "no display here";
    EXPECT_GT(playing.frames, 10);
    EXPECT_EQ(playing.drawn, playing.frames);
    const Counts paused = run("--script pause.txt --duration 2.5 --seed 2");
    EXPECT_GT(paused.frames, 20);
    EXPECT_LT(paused.drawn, paused.frames - 10) << "paused frames were drawn again";
    EXPECT_GT(paused.drawn, 5);  // the half second before the pause was drawn
}

// A picture that does not reach the disk is a failure with its reason, never "saved", and the
// picture it was to replace stays whole. (The shell's file size limit stands for a full disk;
// its signal is ignored, so the write fails as on one.)
TEST_F(ScreenshotTest, AFullDiskIsAFailureNamingTheFileAndTheReason) {
    eng::PixelImage img;
    img.width = img.height = 4;
    img.rgba.assign(4 * 4 * 4, 200);
    std::string why;
    EXPECT_FALSE(eng::SavePng("/dev/full", img, &why));
    EXPECT_EQ(why, "it is not a regular file");
    ASSERT_TRUE(eng::SavePng(Path("ok.png"), img, &why)) << why;
    ASSERT_TRUE(eng::LoadPng(Path("ok.png")).has_value());

    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string old = ReadFile(Path("ok.png"));
    const RunResult full = RunUnderXvfb("--headless --screenshot ok.png --at 0.1 --seed 1", 120,
                                        "bash -c 'trap \"\" XFSZ; ulimit -f 16; exec \"$0\" \"$@\"'");
    if (full.err.find("Xvfb failed to start") != std::string::npos ||
        full.err.find("screenshots need a display") != std::string::npos)
        GTEST_SKIP() << "no display: " << full.err;
    EXPECT_EQ(full.status, 1) << full.err;
    EXPECT_NE(full.err.find("duel: cannot save the screenshot ok.png: File too large\n"), std::string::npos) << full.err;
    EXPECT_TRUE(ReadFile(Path("ok.png")) == old) << "the old picture is kept whole";

    const RunResult r = RunUnderXvfb("--headless --screenshot /dev/full --at 0.1 --seed 1");
    if (r.err.find("Xvfb failed to start") != std::string::npos ||
        r.err.find("screenshots need a display") != std::string::npos)
        GTEST_SKIP() << "no display: " << r.err;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("duel: cannot save the screenshot /dev/full: it is not a regular file\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("screenshot saved"), std::string::npos) << r.err;
}

#endif
