// The run driver with frame sources of the test's own, as a window or a browser's frame
// callback would drive it: each frame asked for, run, shown, and the run stopped by the source,
// by a check after the frame, or by the command line's conditions, with the trace's end record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <sstream>
#include <string>

#include "app/RunDriver.h"
#include "app/StreamTextOut.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Time.h"

namespace {

// A fixed step whose window is asked to close after `closeAfter` frames, counting what the
// driver asked of it.
struct CountingSource : FrameSource {
    int closeAfter = 1000000;
    int begun = 0;
    int shown = 0;
    NextFrame Begin() override {
        if (begun == closeAfter) return {0.25f, nullptr, false, true};
        ++begun;
        return {0.25f};
    }
    void Present() override { ++shown; }
};

std::string LastLine(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

}  // namespace

TEST(RunDriverTest, TheSourceTheCheckAfterAFrameOrTheCommandLineStopsTheRun) {
    struct Case {
        const char* name;
        int closeAfter;
        std::optional<float> duration;
        int checkStopsAt;  // frame after which the check stops the run; 0 for never
        int framesRun;
        int framesShown;
        const char* reason;
    };
    const Case cases[] = {
        {"the window is closed", 8, std::nullopt, 0, 8, 8, "window closed"},
        {"the duration passes", 1000, 1.0f, 0, 4, 4, "duration reached"},
        {"the check after a frame", 1000, std::nullopt, 3, 3, 2, "screenshot taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelOptions options;
        options.seed = 3;
        options.tracePath = "-";
        options.duration = c.duration;
        RunFiles files;
        std::ostringstream out, err;
        StreamTextOut outText(out), errText(err);
        ASSERT_EQ(OpenRunFiles(options, errText, files), 0);
        RunDriver run(options, files);
        ASSERT_EQ(run.Start({"test", "own frames", false}, outText, errText), 0) << err.str();
        CountingSource source;
        source.closeAfter = c.closeAfter;
        if (c.checkStopsAt)
            run.SetAfterFrame([&]() -> const char* {
                return eng::Time::FrameCount() == static_cast<uint64_t>(c.checkStopsAt) ? "screenshot taken" : nullptr;
            });
        while (run.RunFrame(source)) {
        }
        EXPECT_EQ(eng::Time::FrameCount(), static_cast<uint64_t>(c.framesRun));
        EXPECT_EQ(source.shown, c.framesShown);
        EXPECT_STREQ(run.StopReason(), c.reason);
        EXPECT_FALSE(run.RunFrame(source)) << "a stopped run stays stopped";
        EXPECT_EQ(run.Finish(errText), 0);
        EXPECT_NE(LastLine(out.str()).find(std::string("\"ev\":\"end\",\"reason\":\"") + c.reason + "\""),
                  std::string::npos)
            << LastLine(out.str());
    }
}

// A mix that reaches the most its WAV file may hold (a second here, 4 GiB in a real run) stops
// the run with one line; the file is complete and holds the mix up to there.
TEST(RunDriverTest, AnAudioFileThatIsFullStopsTheRunAndIsKeptWhole) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("duel_full_mix_" + std::to_string(::getpid()) + ".wav");
    DuelOptions options;
    options.headless = true;
    options.seed = 3;
    options.duration = 100.0f;
    options.audioOutPath = file.string();
    options.audioOutMostBytes = 22050 * 2;
    RunFiles files;
    std::ostringstream out, err;
    StreamTextOut outText(out), errText(err);
    ASSERT_EQ(OpenRunFiles(options, errText, files), 0);
    RunDriver run(options, files);
    ASSERT_EQ(run.Start({"test", "own frames", false}, outText, errText), 0) << err.str();
    CountingSource source;
    while (run.RunFrame(source)) {
    }
    EXPECT_STREQ(run.StopReason(), "audio file full");
    EXPECT_EQ(eng::Time::FrameCount(), 5u) << "a quarter of a second a frame: full in the fifth";
    EXPECT_EQ(run.Finish(errText), 1);
    EXPECT_EQ(err.str(), "duel: the audio file " + file.string() +
                             " is full after 1.0 s of the mix, the most a WAV file holds; the run stopped there\n");
    const auto clip = eng::LoadWav(file);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Frames(), 22050u);
    std::filesystem::remove(file);
}

namespace {

// A screen's frames on the wall clock: `fps` a second, each a little early or late, as a
// browser's animation frames or a window's swaps come.
struct DisplaySource : FrameSource {
    double fps;
    int frame = 0;
    int shown = 0;
    explicit DisplaySource(double rate) : fps(rate) {}
    NextFrame Begin() override {
        const double jitter = (frame++ % 3 - 1) * 0.15 / fps;  // -15%, 0, +15% of a frame
        return {static_cast<float>(1.0 / fps + jitter), nullptr, true};
    }
    void Present() override { ++shown; }
};

std::string PlayedTrace(FrameSource& source, std::ostream& err) {
    DuelOptions options;
    options.seed = 11;
    options.tracePath = "-";
    options.autoplay = true;
    options.duration = 25.0f;
    RunFiles files;
    std::ostringstream out;
    StreamTextOut outText(out), errText(err);
    if (OpenRunFiles(options, errText, files) != 0) return "";
    RunDriver run(options, files);
    if (run.Start({"test", "display rate", false}, outText, errText) != 0) return "";
    run.Run(source, errText);
    return out.str();
}

}  // namespace

// The game steps at the run's fixed step whatever the display's rate: the same seed and the same
// player give the same trace (every event at the same step) at 10, 30, 60 and 144 frames a
// second as in a run on the fixed step itself, and a slow display shows fewer frames, a fast
// one no more than the steps.
TEST(RunDriverTest, TheSameMatchAtEveryDisplayRate) {
    std::ostringstream err;
    FixedStepSource fixed(1.0f / 60);
    const std::string expected = PlayedTrace(fixed, err);
    ASSERT_NE(expected.find("\"ev\":\"damage\""), std::string::npos) << "a match was played\n" << err.str();
    for (const double fps : {10.0, 30.0, 60.0, 144.0}) {
        SCOPED_TRACE(fps);
        DisplaySource display(fps);
        const std::string trace = PlayedTrace(display, err);
        EXPECT_EQ(trace, expected);
        const double steps = 25.0 * 60;
        const double frames = std::min(25.0 * fps, steps);
        EXPECT_NEAR(display.shown, frames, frames * 0.05) << "frames shown";
    }
}
