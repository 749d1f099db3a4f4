// A soak of automatic matches in one run, as a phone left open for days would play them: the
// last matches must play like the first (win rate, length, the monster's pace), however long
// the clocks have run.
//
//   soak_matches [--matches N] [--window W] [--skill S] [--seed N] [--clock-start SECONDS]
//
// Defaults: 12000 matches, windows of 1000, skill 0.8, seed 1, clocks from 0. Prints one line
// per window and exits 1 when the last window's win rate or mean length strays from the
// first's by more than the noise of a window allows. `--clock-start` starts both clocks late
// (a quick look at how the matches around that clock play).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Scripts/Core/Entity.h"
#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/Monster.h"
#include "Scripts/Core/Player.h"
#include "app/AutoPlayer.h"
#include "app/DuelScene.h"
#include "app/MatchWatcher.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"

namespace {

struct Options {
    int matches = 12000;
    int window = 1000;
    float skill = 0.8f;
    uint64_t seed = 1;
    double clockStart = 0;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return false;
        const char* v = argv[++i];
        if (a == "--matches") o.matches = std::atoi(v);
        else if (a == "--window") o.window = std::atoi(v);
        else if (a == "--skill") o.skill = static_cast<float>(std::atof(v));
        else if (a == "--seed") o.seed = std::strtoull(v, nullptr, 10);
        else if (a == "--clock-start") o.clockStart = std::atof(v);
        else return false;
    }
    return o.matches > 0 && o.window > 0 && o.window <= o.matches;
}

struct Window {
    int matches = 0;
    int wins = 0;
    double seconds = 0;        // game seconds played
    int monsterActions = 0;
    double clockAtStart = 0;   // game seconds since start when the window began

    double WinRate() const { return matches ? static_cast<double>(wins) / matches : 0; }
    double MeanLength() const { return matches ? seconds / matches : 0; }
    double MonsterPerMinute() const { return seconds > 0 ? monsterActions * 60.0 / seconds : 0; }
};

void Print(const char* what, const Window& w) {
    std::printf("%-8s clock %10.0f s  %5d matches  win rate %5.1f%%  mean length %6.2f s  monster %5.1f actions/min\n",
                what, w.clockAtStart, w.matches, 100 * w.WinRate(), w.MeanLength(), w.MonsterPerMinute());
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: soak_matches [--matches N] [--window W] [--skill S] [--seed N] [--clock-start SECONDS]\n");
        return 2;
    }
    eng::Log::SetEcho(false);
    eng::HeadlessRunner runner(1.0f / 60);
    eng::Time::Reset(o.clockStart);
    eng::Random::Seed(o.seed);
    eng::Resources::AddRoot(DUEL_BINARY_DIR "/Resources");
    if (eng::NullAudioDevice* null = runner.GetEngine().Get<eng::Audio>().NullDevice()) null->SetRecordLimit(0);
    MatchWatcher watcher;
    const DuelSceneRefs refs = LoadDuel(runner.GetScene());
    runner.GetScene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>(o.skill);

    std::vector<Window> windows(static_cast<size_t>((o.matches + o.window - 1) / o.window));
    windows[0].clockAtStart = eng::Time::GameSeconds();
    int monsterActions = 0;
    eng::Connection actions = GameEvents::Current().actionStarted.Connect([&](const Entity& who, State) {
        if (&who == refs.monster) ++monsterActions;
    });
    eng::Connection ended = watcher.ended.Connect([&](const MatchResult& r) {
        Window& w = windows[static_cast<size_t>((r.index - 1) / o.window)];
        ++w.matches;
        w.wins += r.win ? 1 : 0;
        w.seconds += r.duration;
        w.monsterActions += monsterActions;
        monsterActions = 0;
        const size_t next = static_cast<size_t>(r.index / o.window);
        if (r.index % o.window == 0 && next < windows.size()) windows[next].clockAtStart = eng::Time::GameSeconds();
    });
    // Monster actions count from the start of each match.
    eng::Connection playing = GameEvents::Current().stateChanged.Connect([&](GameState s) {
        if (s == GameState::Playing) monsterActions = 0;
    });

    while (watcher.MatchesEnded() < o.matches) runner.Step();

    for (size_t i = 0; i < windows.size(); ++i) Print(i == 0 ? "first" : i + 1 == windows.size() ? "last" : "", windows[i]);
    const Window& first = windows.front();
    const Window& last = windows.back();
    // Two standard errors of the difference of two win rates over windows of this size.
    const double p = (first.WinRate() + last.WinRate()) / 2;
    const double noise = 2 * std::sqrt(2 * p * (1 - p) / o.window);
    const bool sameWins = std::fabs(first.WinRate() - last.WinRate()) <= noise;
    const bool sameLength = std::fabs(first.MeanLength() - last.MeanLength()) <= 0.1 * first.MeanLength();
    std::printf("last window against the first: win rate %+.1f points (noise %.1f), mean length %+.1f%% -> %s\n",
                100 * (last.WinRate() - first.WinRate()), 100 * noise,
                100 * (last.MeanLength() / first.MeanLength() - 1), sameWins && sameLength ? "same" : "CHANGED");
    return sameWins && sameLength ? 0 : 1;
}
