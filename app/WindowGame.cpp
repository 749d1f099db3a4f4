#include "app/WindowGame.h"

#ifndef DUEL_HAS_WINDOW

int RunWindow(const DuelOptions&, std::ostream&, std::ostream&, std::string* whyNoWindow) {
    if (whyNoWindow) *whyNoWindow = "this build has no window";
    return kNoWindow;
}

#else

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "app/AppPaths.h"
#include "app/AutoPlayer.h"
#include "app/DuelScene.h"
#include "app/RunSetup.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SafeText.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#ifdef DUEL_HAS_OPENAL
#include "engine/platform/OpenAlDevice.h"
#endif

namespace {

// A frame longer than this (a drag of the window, a breakpoint) counts as this long, so the
// game does not jump.
constexpr double kLongestFrame = 0.1;
// Without a working vsync the loop would spin; frames come no faster than this.
constexpr double kShortestFrame = 1.0 / 240.0;

using Clock = std::chrono::steady_clock;

// Opens the window quietly: a failure is told once, by the caller, in its own words.
std::unique_ptr<eng::Window> OpenWindow(const DuelOptions& options, std::string& why) {
    eng::WindowDef def;
    def.visible = !options.headless;
    const bool echo = eng::Log::Echo();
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

int Run(const DuelOptions& options, std::ostream& out, std::ostream& err, std::string* whyNoWindow) {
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
        return kNoWindow;
    }

    std::optional<eng::ScreenshotRequest> shot;
    if (!options.screenshotPath.empty()) shot = eng::ScreenshotRequest{options.screenshotPath, *options.screenshotAt};

    int status = 0;
    {
        // The engine goes before the window: the renderer frees its GL objects in the context.
        eng::Engine engine;
        const uint64_t seed = BeginRun(options);
        AddContentRoots();
        eng::GlRenderer& renderer = engine.Get<eng::GlRenderer>();
        if (!renderer.Ready()) {
            err << "duel: the GPU refused the renderer's shader\n";
            return 1;
        }
        // Sound before anything plays: the system's output for a visible window; offscreen, or
        // without an output, the null device, which keeps no record of plays here.
        eng::Audio& audio = engine.Get<eng::Audio>();
#ifdef DUEL_HAS_OPENAL
        if (!options.headless)
            if (auto device = eng::OpenAlDevice::Create()) audio.SetDevice(std::move(device));
#endif
        if (eng::NullAudioDevice* null = audio.NullDevice()) null->SetRecordLimit(0);
        eng::Input& input = engine.Get<eng::Input>();
        if (files.script)
            input.SetSource(std::make_unique<eng::ScriptInputSource>(std::move(*files.script)));
        else
            input.SetSource(std::make_unique<eng::WindowInputSource>(*window));
        auto observers = std::make_unique<RunObservers>(options, files, out);

        const eng::Vec2 fb = window->FramebufferSize();
        char line[128];
        std::snprintf(line, sizeof line, "window run: seed %llu, %dx%d pixels%s", static_cast<unsigned long long>(seed),
                      static_cast<int>(fb.x), static_cast<int>(fb.y), options.headless ? ", offscreen" : "");
        eng::Log::Info(line);
        BuildDuelScene(engine.GetScene());
        if (options.autoplay) engine.GetScene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>(options.skill);

        auto last = Clock::now();
        const char* stop = nullptr;
        while (!stop) {
            window->PollEvents();
            if (window->CloseRequested()) {
                stop = "window closed";
                break;
            }
            window->UpdateScreenSize();
            float dt = options.dt;
            if (!options.headless) {
                auto now = Clock::now();
                double elapsed = std::chrono::duration<double>(now - last).count();
                if (elapsed < kShortestFrame) {
                    std::this_thread::sleep_for(std::chrono::duration<double>(kShortestFrame - elapsed));
                    now = Clock::now();
                    elapsed = std::chrono::duration<double>(now - last).count();
                }
                last = now;
                dt = static_cast<float>(std::min(elapsed, kLongestFrame));
            }
            engine.Frame(dt);
            if (shot && shot->Due(eng::Time::RealTime())) {
                shot->taken = true;
                const eng::Vec2 size = eng::Camera::ScreenSize();
                ReportFrame(renderer);
                std::string why;
                if (!eng::Screenshot::Save(shot->file, static_cast<int>(size.x), static_cast<int>(size.y), why)) {
                    err << "duel: cannot save the screenshot " << eng::OneLine(shot->file.string()) << ": " << why
                        << "\n";
                    status = 1;
                }
                stop = "screenshot taken";
                break;
            }
            window->SwapBuffers();
            stop = observers->StopReason(options, options.duration);
        }
        if (!shot) ReportFrame(renderer);
        if (const int traceStatus = observers->Finish(stop, err)) status = traceStatus;
        // Listeners go before the engine they listen to.
        observers.reset();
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
