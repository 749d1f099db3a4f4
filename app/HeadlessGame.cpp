#include "app/HeadlessGame.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

#include "app/AppPaths.h"
#include "app/AutoPlayer.h"
#include "app/DuelScene.h"
#include "app/RunSetup.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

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
        return 1;
    }
}

namespace {

int Run(const DuelOptions& options, std::ostream& out, std::ostream& err) {
    RunFiles files;
    if (int status = OpenRunFiles(options, err, files)) return status;
    eng::HeadlessRunner runner(options.dt);
    eng::Engine& engine = runner.GetEngine();
    const uint64_t seed = BeginRun(options);
    if (!AddContentRoots()) {
        err << "duel: content folder 'Resources' not found\n";
        return 1;
    }
    // The null device, before anything plays. Nobody reads its record here (listeners see
    // every play), so it keeps none and a long run does not grow it.
    if (eng::NullAudioDevice* null = engine.Get<eng::Audio>().NullDevice()) null->SetRecordLimit(0);
    eng::Input& input = engine.Get<eng::Input>();
    auto observers = std::make_unique<RunObservers>(options, files, out);

    char line[96];
    std::snprintf(line, sizeof line, "headless run: seed %llu, frame step %.4f s", static_cast<unsigned long long>(seed),
                  options.dt);
    eng::Log::Info(line);
    BuildDuelScene(runner.GetScene());
    if (files.script) input.SetSource(std::make_unique<eng::ScriptInputSource>(std::move(*files.script)));
    if (options.autoplay) runner.GetScene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>(options.skill);

    std::optional<float> duration = options.duration;
    if (!duration && !options.matches && !options.autoplay) duration = kIdleRunSeconds;
    auto wallStart = std::chrono::steady_clock::now();
    const char* stop = nullptr;
    while (!stop) {
        runner.Step();
        if (options.paced)
            std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(eng::Time::RealTime()));
        stop = observers->StopReason(options, duration);
    }
    const int status = observers->Finish(stop, err);
    // Listeners go before the engine they listen to.
    observers.reset();
    return status;
}

}  // namespace
