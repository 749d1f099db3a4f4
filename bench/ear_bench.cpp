// How well the automatic player hears: many seeded matches played by ear (--autoplay --by-ear),
// every decision of the ear scored against the monster action that really began. Reports, per
// phase (the battle music, the boss music) and per action, the share named correctly and the
// latency from the action to the decision, plus what the ear heard when the monster did
// nothing new (false alarms). The goal: at least 99% right in the boss phase, latency under
// 0.25 s.
//
//   ear_bench [--seeds N] [--matches-per-seed K] [--skill S]   (defaults 25, 2, 0.8)
//
// Not a test: it plays N×K whole matches. The player's skill changes how long matches last and
// how often the boss phase is reached, not what the ear hears.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Scripts/Core/Entity.h"
#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/Monster.h"
#include "Scripts/Core/Player.h"
#include "app/AutoPlayer.h"
#include "app/DuelScene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"

namespace {

enum Phase { Battle, Boss, PhaseCount };
const char* const kPhaseNames[PhaseCount] = {"battle", "boss"};
const State kActions[] = {State::arrow, State::attack, State::dodge};
const char* ActionName(State s) {
    switch (s) {
        case State::arrow: return "Arrow";
        case State::attack: return "Attack";
        case State::dodge: return "Dodge";
        default: return "-";
    }
}
int ActionIndex(State s) { return s == State::arrow ? 0 : s == State::attack ? 1 : s == State::dodge ? 2 : 3; }

struct Action {
    float time;
    State what;
    Phase phase;
    bool cutShort = false;  // the match ended before a decision was due
};
struct Decision {
    float time;   // when the ear decided
    float onset;  // when it says the sound began
    State what;
    Phase phase;
    bool used = false;
};

// A decision belongs to the action whose sound began last before the sound it heard, if it came
// within this long of it. The ear may place a start a few frames early (the next action is
// 0.8 s away).
constexpr float kMatchWindow = 0.5f, kEarly = 0.1f;

struct Tally {
    int actions = 0, right = 0, missed = 0;
    int confused[4] = {};  // named as arrow, attack, dodge
    std::vector<float> latencies;
};

float Percentile(std::vector<float> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 25, perSeed = 2;
    float skill = 0.8f;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seeds")) seeds = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--matches-per-seed")) perSeed = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--skill")) skill = static_cast<float>(std::atof(argv[i + 1]));
        else {
            std::fprintf(stderr, "ear_bench: unknown argument '%s'\n", argv[i]);
            return 2;
        }
    }

    Tally tally[PhaseCount][3];
    int falseAlarms[PhaseCount] = {};
    double playedSeconds[PhaseCount] = {};
    int matches = 0, cutShort = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        eng::HeadlessRunner runner(1.0f / 60.0f);
        eng::Random::Seed(static_cast<uint64_t>(seed));  // the engine's own generator
        eng::Resources::AddRoot(DUEL_BINARY_DIR "/Resources");  // the engine's own list of folders
        eng::NullAudioDevice* null = runner.GetEngine().Get<eng::Audio>().NullDevice();
        null->SetRecordLimit(0);
        null->StartMixing();
        DuelSceneRefs refs = LoadDuel(runner.GetScene());
        runner.GetScene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>(skill, true);

        std::vector<Action> actions;
        std::vector<Decision> decisions;
        Phase phase = Battle;
        int ended = 0;
        eng::Connection stateSlot = GameEvents::Current().stateChanged.Connect([&](GameState s) {
            if (s == GameState::Playing) phase = Battle;
            if (s != GameState::GameOver && s != GameState::GameWin) return;
            ++ended;
            // The player decides nothing once the match is over.
            for (Action& a : actions)
                if (eng::Time::RealTime() - a.time < kMatchWindow) a.cutShort = true;
        });
        eng::Connection bossSlot = GameEvents::Current().bossPhase.Connect([&] { phase = Boss; });
        eng::Connection actionSlot = GameEvents::Current().actionStarted.Connect([&](const Entity& who, State s) {
            if (dynamic_cast<const Monster*>(&who)) actions.push_back({eng::Time::RealTime(), s, phase});
        });
        eng::Connection heardSlot = AutoPlayer::Heard().Connect(
            [&](State s, float onset) { decisions.push_back({eng::Time::RealTime(), onset, s, phase}); });
        float last = 0;
        while (ended < perSeed && eng::Time::RealTime() < 3600) {
            runner.Step();
            if (refs.player->state == GameState::Playing) playedSeconds[phase] += eng::Time::RealTime() - last;
            last = eng::Time::RealTime();
        }
        matches += ended;

        for (const Action& a : actions) {
            Decision* found = nullptr;
            for (Decision& d : decisions)
                if (!d.used && d.onset >= a.time - kEarly && d.onset < a.time + kMatchWindow) {
                    found = &d;
                    break;
                }
            if (found) found->used = true;
            if (a.cutShort) {  // what the ear made of it, if anything, is not scored
                ++cutShort;
                continue;
            }
            Tally& t = tally[a.phase][ActionIndex(a.what)];
            ++t.actions;
            if (!found) {
                ++t.missed;
                continue;
            }
            ++t.confused[ActionIndex(found->what)];
            if (found->what == a.what) ++t.right;
            t.latencies.push_back(found->time - a.time);
        }
        for (const Decision& d : decisions)
            if (!d.used) ++falseAlarms[d.phase];
    }

    std::printf("ear_bench: %d matches by ear (%d seeds, skill %.2f)\n\n", matches, seeds, skill);
    std::printf("| phase | action | actions | named right | missed | named arrow/attack/dodge | latency mean | latency p99 | latency max |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (int p = 0; p < PhaseCount; ++p) {
        Tally all;
        for (int k = 0; k < 3; ++k) {
            const Tally& t = tally[p][k];
            all.actions += t.actions;
            all.right += t.right;
            all.missed += t.missed;
            all.latencies.insert(all.latencies.end(), t.latencies.begin(), t.latencies.end());
            float mean = 0;
            for (float l : t.latencies) mean += l;
            if (!t.latencies.empty()) mean /= static_cast<float>(t.latencies.size());
            std::printf("| %s | %s | %d | %.1f%% | %d | %d/%d/%d | %.3f s | %.3f s | %.3f s |\n", kPhaseNames[p],
                        ActionName(kActions[k]), t.actions, t.actions ? 100.0 * t.right / t.actions : 0.0, t.missed,
                        t.confused[0], t.confused[1], t.confused[2], mean, Percentile(t.latencies, 0.99),
                        Percentile(t.latencies, 1.0));
        }
        float mean = 0;
        for (float l : all.latencies) mean += l;
        if (!all.latencies.empty()) mean /= static_cast<float>(all.latencies.size());
        std::printf("| %s | all | %d | %.1f%% | %d | | %.3f s | %.3f s | %.3f s |\n", kPhaseNames[p], all.actions,
                    all.actions ? 100.0 * all.right / all.actions : 0.0, all.missed, mean, Percentile(all.latencies, 0.99),
                    Percentile(all.latencies, 1.0));
    }
    std::printf("\nleft out: %d actions in the last half second of a match (the player decides nothing once it ended)\n",
                cutShort);
    std::printf("false alarms (heard a monster action that did not begin): battle %d in %.0f s, boss %d in %.0f s\n",
                falseAlarms[Battle], playedSeconds[Battle], falseAlarms[Boss], playedSeconds[Boss]);
    return 0;
}
