#include "app/RunDriver.h"

#include <cstdio>

#include "app/AppPaths.h"
#include "app/AutoPlayer.h"
#include "app/DuelScene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/text/SafeText.h"
#include "engine/ui/Button.h"

namespace {
// A run with nothing to stop it and nobody playing ends after this long.
constexpr float kIdleRunSeconds = 60;
}  // namespace

RunDriver::RunDriver(const DuelOptions& options, RunFiles& files)
    : options_(options), files_(files), loop_(options.dt) {}

RunDriver::~RunDriver() { observers_.reset(); }

int RunDriver::Start(const RunStart& start, TextOut& out, TextOut& err) {
    const uint64_t seed = BeginRun(options_);
    if (!AddContentRoots()) {
        err << "duel: content folder 'Resources' not found\n";
        return 1;
    }
    // Sound before anything plays. Nobody reads the null device's record here (listeners see
    // every play), so it keeps none and a long run does not grow it.
    eng::NullAudioDevice* null = engine_.Get<eng::Audio>().NullDevice();
    if (null) null->SetRecordLimit(0);
    // The mix only when someone listens to it, from the first play on (the calm music too).
    if (null && (options_.byEar || !options_.audioOutPath.empty())) mixer_ = &null->StartMixing();
    if (mixer_ && !options_.audioOutPath.empty() && !mixFile_.Open(options_.audioOutPath, mixer_->SampleRate(), options_.audioOutMostBytes))
        return AudioFailed(err);
    eng::Input& input = engine_.Get<eng::Input>();
    observers_ = std::make_unique<RunObservers>(options_, files_, out);

    char line[160];
    std::snprintf(line, sizeof line, "%s run: seed %llu, %s", start.kind, static_cast<unsigned long long>(seed),
                  start.detail.c_str());
    eng::Log::Info(line);
    std::string why;
    if (!LoadDuelScene(engine_.GetScene(), options_.scenePath, &why)) {
        err << "duel: " << why << "\n";
        return 1;
    }
    if (files_.script)
        input.SetSource(std::make_unique<eng::ScriptInputSource>(std::move(*files_.script), eng::Button::ClickObject));
    if (options_.autoplay) engine_.GetScene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>(options_.skill, options_.byEar);

    duration_ = options_.duration;
    if (start.stopWhenIdle && !duration_ && !options_.matches && !options_.autoplay) duration_ = kIdleRunSeconds;
    return 0;
}

const char* RunDriver::Step(float delta, bool last) {
    engine_.Frame(delta, last);
    if (mixFile_.IsOpen() && !mixFile_.Write(mixer_->LastBlock())) return mixFile_.Full() ? "audio file full" : "audio failed";
    return nullptr;
}

const char* RunDriver::CheckStop() { return observers_->StopReason(options_, duration_); }

int RunDriver::Run(FrameSource& source, TextOut& err) {
    while (RunFrame(source)) {
    }
    return Finish(err);
}

int RunDriver::Finish(TextOut& err) {
    if (!observers_) return 0;
    const char* stop = loop_.StopReason();
    int status = observers_->Finish(stop ? stop : "quit", err);
    observers_.reset();
    if (mixFile_.IsOpen()) {
        const bool full = mixFile_.Full();
        if (!mixFile_.Close()) {
            status = AudioFailed(err);
        } else if (full) {
            // The file is whole and holds the mix up to here; the run asked for more.
            char line[200];
            std::snprintf(line, sizeof line, " is full after %.1f s of the mix, the most a WAV file holds; the run stopped there",
                          static_cast<double>(mixFile_.SamplesWritten()) / mixFile_.SampleRate());
            err << "duel: the audio file " << eng::OneLine(options_.audioOutPath) << line << "\n";
            status = 1;
        }
    }
    return status;
}

int RunDriver::AudioFailed(TextOut& err) const {
    err << "duel: cannot write the audio file " << eng::OneLine(options_.audioOutPath) << ": " << mixFile_.Failure()
        << "\n";
    return 1;
}
