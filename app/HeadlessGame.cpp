#include "app/HeadlessGame.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

#include "Scripts/Core/GameEvents.h"
#include "app/AppPaths.h"
#include "app/AutoPlayer.h"
#include "app/Commentary.h"
#include "app/DuelScene.h"
#include "app/MatchWatcher.h"
#include "app/TraceWriter.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

namespace {
// A run with nothing to stop it and nobody playing ends after this long.
constexpr float kIdleRunSeconds = 60;
}  // namespace

namespace {
int Run(const DuelOptions& options, std::ostream& out, std::ostream& err);
}

int RunHeadless(const DuelOptions& options, std::ostream& out, std::ostream& err) {
    try {
        return Run(options, out, err);
    } catch (const std::exception& e) {
        err << "duel: " << e.what() << "\n";
        GameEvents::Clear();
        return 1;
    }
}

namespace {

int Run(const DuelOptions& options, std::ostream& out, std::ostream& err) {
    std::optional<eng::InputScript> script;
    if (!options.scriptPath.empty()) {
        std::string error;
        script = eng::InputScript::Load(options.scriptPath, &error);
        if (!script) {
            err << "duel: --script " << options.scriptPath << ": " << error << "\n";
            return 2;
        }
    }
    std::ofstream traceFile;
    std::ostream* traceOut = nullptr;
    if (!options.tracePath.empty()) {
        if (options.tracePath == "-") {
            traceOut = &out;
        } else {
            traceFile.open(options.tracePath, std::ios::out | std::ios::trunc);
            if (!traceFile) {
                err << "duel: cannot write the trace file " << options.tracePath << "\n";
                return 1;
            }
            traceOut = &traceFile;
        }
    }

    GameEvents::Clear();
    uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    eng::Random::Seed(seed);
    if (!AddContentRoots()) {
        err << "duel: content folder 'Resources' not found\n";
        return 1;
    }

    eng::HeadlessRunner runner(options.dt);
    eng::Engine& engine = runner.GetEngine();
    // The null device, before anything plays. Nobody reads its record here (listeners see
    // every play), so it keeps none and a long run does not grow it.
    if (eng::NullAudioDevice* null = engine.Get<eng::Audio>().NullDevice()) null->SetRecordLimit(0);
    eng::Input& input = engine.Get<eng::Input>();
    MatchWatcher watcher;
    std::unique_ptr<TraceWriter> trace;
    if (traceOut) trace = std::make_unique<TraceWriter>(*traceOut, watcher);
    std::unique_ptr<Commentary> commentary;
    if (options.commentary) commentary = std::make_unique<Commentary>(out, watcher);

    char line[96];
    std::snprintf(line, sizeof line, "headless run: seed %llu, frame step %.4f s", static_cast<unsigned long long>(seed),
                  options.dt);
    eng::Log::Info(line);
    BuildDuelScene(runner.GetScene());
    if (script) input.SetSource(std::make_unique<eng::ScriptInputSource>(std::move(*script)));
    if (options.autoplay) runner.GetScene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>(options.skill);

    std::optional<float> duration = options.duration;
    if (!duration && !options.matches && !options.autoplay) duration = kIdleRunSeconds;
    auto wallStart = std::chrono::steady_clock::now();
    for (;;) {
        runner.Step();
        if (options.paced)
            std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(eng::Time::RealTime()));
        if (eng::Application::QuitRequested()) break;
        if (duration && eng::Time::RealTime() >= *duration) break;
        if (options.matches && watcher.MatchesEnded() >= *options.matches) break;
    }
    // Listeners go before the engine they listen to.
    commentary.reset();
    trace.reset();
    GameEvents::Clear();
    return 0;
}

}  // namespace
