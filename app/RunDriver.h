#pragma once
// One run of the duel, whatever drives its frames: set-up (the seed, the content, the input
// script, the observers, the scene, the automatic player), one frame at a time with the stop
// conditions of the command line, and teardown (the trace's end record, the exit status).
//
//   RunDriver run(options, files);
//   ...platform services on run.GetEngine() (renderer, sound device, window input)...
//   if (int status = run.Start({"headless", detail, true}, out)) return status;
//   return run.Run(source, err);           // or: while (run.RunFrame(source)) {}  run.Finish(err)
//
// A browser's frame callback calls RunFrame once per callback and Finish once it returns false.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/FrameLoop.h"
#include "app/FrameSource.h"
#include "app/RunSetup.h"
#include "app/TextOut.h"
#include "engine/audio/WavStream.h"
#include "engine/core/Engine.h"

namespace eng {
class Mixer;
}

// What Start says of the run, and whether a run nobody plays stops by itself.
struct RunStart {
    const char* kind = "headless";  // the log line reads "<kind> run: seed N, <detail>"
    std::string detail;
    bool stopWhenIdle = true;       // no duration, matches or player: stop after a minute
};

// Runs its frames on the one frame loop (FrameLoop.h): a step is one frame of the engine.
class RunDriver : private FrameWork {
public:
    // `files` (opened by OpenRunFiles) must outlive the driver.
    RunDriver(const DuelOptions& options, RunFiles& files);
    ~RunDriver() override;
    RunDriver(const RunDriver&) = delete;
    RunDriver& operator=(const RunDriver&) = delete;

    // The run's engine: the caller installs platform services on it before Start.
    eng::Engine& GetEngine() { return engine_; }

    // Seeds the generator, adds the content, gives the input the script (when there is one),
    // makes the observers, logs the run's line, builds the scene and the automatic player.
    // Returns 0, or the exit status after one line on `err`.
    int Start(const RunStart& start, TextOut& out, TextOut& err);

    // Called after each frame before it is shown; a reason stops the run there (the window's
    // screenshot was taken).
    void SetAfterFrame(std::function<const char*()> check) { afterFrame_ = std::move(check); }

    // One frame from the source: one step, or the fixed steps its wall clock has passed (the
    // last one drawn, the frame shown when there was any). False once the run has stopped
    // (then call Finish).
    bool RunFrame(FrameSource& source) { return loop_.RunFrame(source, *this); }
    // Frames until a stop condition, then Finish.
    int Run(FrameSource& source, TextOut& err);
    // Frames that ran at least one step and were shown (a source on the wall clock may run
    // none or several steps a frame; Time::FrameCount counts the steps).
    uint64_t FramesShown() const { return loop_.FramesShown(); }
    // Why the run stopped, or null while it goes on.
    const char* StopReason() const { return loop_.StopReason(); }
    // Ends the trace with the stop reason and lets the observers go. Returns the exit status (0,
    // or 1 after one line on `err` when the trace or the audio file could not be written).
    int Finish(TextOut& err);

private:
    // The loop's work: a frame of the engine (and of the mix's file), the command line's stop
    // conditions, the check after a frame.
    const char* Step(float delta, bool last) override;
    const char* CheckStop() override;
    const char* AfterFrame() override { return afterFrame_ ? afterFrame_() : nullptr; }

    // One line on `err` saying why the audio file could not be written; returns 1.
    int AudioFailed(TextOut& err) const;

    const DuelOptions& options_;
    RunFiles& files_;
    // The observers go before the engine: their listeners hang on its services.
    eng::Engine engine_;
    std::unique_ptr<RunObservers> observers_;
    std::optional<float> duration_;
    std::function<const char*()> afterFrame_;
    // The mix of the null device, while --by-ear or --audio-out listens; the file it goes to.
    eng::Mixer* mixer_ = nullptr;
    eng::WavStream mixFile_;
    FrameLoop loop_;
};
