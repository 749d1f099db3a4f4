#include "app/WindowGame.h"

#ifndef DUEL_HAS_WINDOW

int RunWindow(const DuelOptions&, std::ostream&, std::ostream&, std::string* whyNoWindow) {
    if (whyNoWindow) *whyNoWindow = "this build has no window";
    return eng::kNoWindow;
}

#else

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "app/AppPaths.h"
#include "app/PlatformRun.h"
#include "app/RunDriver.h"
#include "app/RunSetup.h"
#include "app/ScreenshotFile.h"
#include "app/StreamTextOut.h"
#include "app/WindowFrameSource.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#ifdef DUEL_HAS_OPENAL
#include "engine/platform/OpenAlDevice.h"
#endif

namespace {

// Opens the window quietly: a failure is told once, by the caller, in its own words.
std::unique_ptr<eng::Window> OpenWindow(const DuelOptions& options, std::string& why) {
    eng::WindowDef def;
    def.visible = !options.headless;
    const bool echo = eng::Log::Echo();
    // The window opens before the run's engine: the line saying why it did not is heard in an
    // engine of its own, gone before the run's starts.
    eng::Engine listening;
    eng::LogCapture capture;
    eng::Log::SetEcho(false);
    auto window = eng::Window::Open(def);
    eng::Log::SetEcho(echo);
    if (!window) {
        why = capture.Entries().empty() ? "unknown reason" : capture.Entries().back().text;
        if (why.rfind("window: ", 0) == 0) why.erase(0, 8);
    }
    return window;
}

void ReportFrame(const eng::GlRenderer& renderer) {
    const eng::BatchStats& s = renderer.LastFrameStats();
    char line[128];
    std::snprintf(line, sizeof line, "renderer: %d draw calls, %d quads, %d passes, %d texture pages in the last frame",
                  s.drawCalls, s.quads, s.passes, renderer.TexturePages());
    eng::Log::Info(line);
}

int Run(const DuelOptions& options, std::ostream& outStream, std::ostream& errStream, std::string* whyNoWindow) {
    StreamTextOut out(outStream), err(errStream);
    RunFiles files;
    if (int status = OpenRunFiles(options, err, files)) return status;
    if (ContentFolder().empty()) {
        err << "duel: content folder 'Resources' not found\n";
        return 1;
    }
    std::string why;
    std::unique_ptr<eng::Window> window = OpenWindow(options, why);
    if (!window) {
        if (whyNoWindow) *whyNoWindow = why;
        return eng::kNoWindow;
    }

    std::optional<eng::ScreenshotRequest> shot;
    if (!options.screenshotPath.empty()) shot = eng::ScreenshotRequest{options.screenshotPath, *options.screenshotAt};

    int status = 0;
    {
        // The run (and its engine) goes before the window: the renderer frees its GL objects in
        // the context.
        RunDriver run(options, files);
        eng::Engine& engine = run.GetEngine();
        eng::GlRenderer& renderer = engine.Get<eng::GlRenderer>();
        PlatformRunDef platform;
        platform.detailTail = options.headless ? ", offscreen" : "";
        // A developer's check: pack the pictures at start as if no atlas had been packed.
        const char* atlas = std::getenv("DUEL_SPRITE_ATLAS");
        platform.packAtStart = atlas && std::string_view(atlas) == "start";
        // A visible window draws a frame only when it differs from the last one (a paused game
        // draws nothing new); a screenshot reads the frame back, so that run draws every one.
        platform.skipUnchanged = !options.headless && !shot;
        // The system's sound output for a visible window; offscreen, or without an output, the
        // null device.
#ifdef DUEL_HAS_OPENAL
        if (!options.headless) {
            eng::OpenAlDeviceDef sound;
            // From the content folder itself: its roots are not set up until the run starts.
            std::error_code ec;
            if (const auto conf = ContentFolder() / "Config" / "openal.conf"; std::filesystem::is_regular_file(conf, ec))
                sound.settingsFile = conf;
            platform.sound = eng::OpenAlDevice::Create(sound);
        }
#endif
        platform.input = std::make_unique<eng::WindowInputSource>(*window);
        const bool skipUnchanged = platform.skipUnchanged;
        if (int started = StartOnWindow(run, *window, std::move(platform), out, err)) return started;

        if (shot)
            run.SetAfterFrame([&]() -> const char* {
                if (!shot->Due(eng::Time::RealTime())) return nullptr;
                shot->taken = true;
                ReportFrame(renderer);
                if (!SaveScreenshotFile(shot->file, eng::Camera::ScreenSize(), err)) status = 1;
                return "screenshot taken";
            });
        WindowFramesDef framesDef;
        if (options.headless) framesDef.fixedStep = options.dt;
        if (skipUnchanged) framesDef.renderer = &renderer;
        WindowFrameSource frames(*window, framesDef);
        // The moment the first picture is up, for whoever measures start-up.
        bool more = run.RunFrame(frames);
        if (eng::Time::FrameCount() > 0) eng::Log::Info("window run: first frame drawn");
        while (more && run.RunFrame(frames)) {
        }
        if (!shot) {
            ReportFrame(renderer);
            char line[160];
            std::snprintf(line, sizeof line,
                          "window run: %llu frames in %.1f s (%llu steps of the game, %llu drawn), screen refresh %d Hz",
                          static_cast<unsigned long long>(run.FramesShown()), eng::Time::RealTime(),
                          static_cast<unsigned long long>(eng::Time::FrameCount()),
                          static_cast<unsigned long long>(renderer.FramesDrawn()), window->RefreshRate());
            eng::Log::Info(line);
            std::snprintf(line, sizeof line, "renderer: %llu of the frames drawn cleared the screen first",
                          static_cast<unsigned long long>(renderer.FramesCleared()));
            eng::Log::Info(line);
        }
        if (const int traceStatus = run.Finish(err)) status = traceStatus;
    }
    window->Close();
    return status;
}

}  // namespace

int RunWindow(const DuelOptions& options, std::ostream& out, std::ostream& err, std::string* whyNoWindow) {
    try {
        return Run(options, out, err, whyNoWindow);
    } catch (const std::exception& e) {
        err << "duel: " << e.what() << "\n";
        return 1;
    }
}

#endif
