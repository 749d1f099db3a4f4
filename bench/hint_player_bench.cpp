// How fair the duel is to a player who does exactly what it is told: after every monster action
// the player presses its counter a fixed reaction time later (the hint names it outside the
// boss phase; inside it, a perfect ear). One match per seed; reports, per reaction time, the
// matches won and the hero's health lost in a match. Also measures the mix as a sound card would
// get it (the null device's mixer): its peak and loudness per phase of the match, for these
// players and for the automatic player (--autoplay, skill 0.8), which is what --audio-out records.
//
//   hint_player_bench [--seeds N] [--reactions MS,MS,...]   (defaults 50 and 250,350,500,650)
//
// Not a test: it plays whole matches. Exits 1 when a mix went above -1 dBFS.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Scripts/Core/Entity.h"
#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/Hero.h"
#include "Scripts/Core/Monster.h"
#include "Scripts/Core/Player.h"
#include "app/AutoPlayer.h"
#include "app/DuelScene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
// The mix is followed this long past the end of a match (the win's and the loss's sounds).
constexpr float kTail = 2.0f;
// The ceiling no mix may pass: -1 dBFS.
const float kCeiling = std::pow(10.0f, -1.0f / 20.0f);

enum Phase { Menu, Battle, Boss, End, PhaseCount };
const char* const kPhaseNames[PhaseCount] = {"menu and start", "battle", "boss", "after the end"};

struct Loudness {
    float peak = 0;
    double squares = 0;
    uint64_t samples = 0;
    uint64_t over = 0;  // samples above the ceiling
    void Add(float s) {
        peak = std::max(peak, std::fabs(s));
        squares += static_cast<double>(s) * s;
        ++samples;
        if (std::fabs(s) > kCeiling) ++over;
    }
    void Add(const Loudness& o) {
        peak = std::max(peak, o.peak);
        squares += o.squares;
        samples += o.samples;
        over += o.over;
    }
};

double Db(double amplitude) { return amplitude > 0 ? 20.0 * std::log10(amplitude) : -200.0; }

eng::KeyCode CounterKey(State monsterAction) {
    switch (monsterAction) {
        case State::attack: return eng::KeyCode::A;
        case State::arrow: return eng::KeyCode::D;
        case State::dodge: return eng::KeyCode::W;
        case State::idle: break;
    }
    return eng::KeyCode::None;
}

struct MatchResult {
    bool played = false;
    bool won = false;
    int healthLost = 0;
    double limitedShare = 0;  // of the match's samples, those the mix's limiter lowered
    Loudness mix[PhaseCount];
};

// One match of seed `seed`: the hint follower at `reaction` seconds, or the automatic player
// when `reaction` < 0.
MatchResult PlayMatch(int seed, float reaction) {
    eng::HeadlessRunner runner(kDt);
    eng::Random::Seed(static_cast<uint64_t>(seed));
    eng::Resources::AddRoot(DUEL_BINARY_DIR "/Resources");
    eng::NullAudioDevice* null = runner.GetEngine().Get<eng::Audio>().NullDevice();
    null->SetRecordLimit(0);
    eng::Mixer& mixer = null->StartMixing();
    DuelSceneRefs refs = LoadDuel(runner.GetScene());
    if (reaction < 0) runner.GetScene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>(0.8f);

    struct Press {
        float due;
        eng::KeyCode key;
    };
    std::vector<Press> presses;
    Phase phase = Menu;
    bool ended = false, won = false;
    int healthLost = 0;
    eng::Connection stateSlot = GameEvents::Current().stateChanged.Connect([&](GameState s) {
        if (s == GameState::Playing && phase == Menu) phase = Battle;
        if ((s == GameState::GameOver || s == GameState::GameWin) && !ended) {
            ended = true;
            won = s == GameState::GameWin;
            // Read now: the automatic player starts the next match within the tail.
            healthLost = refs.hero->maxHealth - std::max(0, refs.hero->health);
            phase = End;
        }
    });
    eng::Connection bossSlot = GameEvents::Current().bossPhase.Connect([&] {
        if (phase == Battle) phase = Boss;
    });
    eng::Connection actionSlot = GameEvents::Current().actionStarted.Connect([&](const Entity& who, State s) {
        if (reaction >= 0 && dynamic_cast<const Monster*>(&who))
            presses.push_back({eng::Time::RealTime() + reaction, CounterKey(s)});
    });

    MatchResult result;
    float endedAt = 0;
    bool clicked = false;
    runner.Step();  // the buttons are wired in the first frame
    while (eng::Time::RealTime() < 1800) {
        if (reaction >= 0 && !clicked) clicked = refs.btnStart->Click();
        // A press due before the next frame's time goes down in that frame.
        const float next = eng::Time::RealTime() + kDt;
        for (size_t i = 0; i < presses.size();) {
            if (presses[i].due > next + 1e-4f) {
                ++i;
                continue;
            }
            if (!ended) {
                eng::Input::Current().QueueKey(presses[i].key, true);
                eng::Input::Current().QueueKey(presses[i].key, false);
            }
            presses.erase(presses.begin() + static_cast<std::ptrdiff_t>(i));
        }
        const Phase mixed = phase;
        runner.Step();
        for (float s : mixer.LastBlock()) result.mix[mixed].Add(s);
        if (ended && endedAt == 0) endedAt = eng::Time::RealTime();
        if (ended && eng::Time::RealTime() - endedAt >= kTail) break;
    }
    result.played = ended;
    result.limitedShare = static_cast<double>(mixer.Limited()) / static_cast<double>(std::max<uint64_t>(mixer.Mixed(), 1));
    result.won = won;
    result.healthLost = healthLost;
    return result;
}

std::vector<float> ParseReactions(const char* text) {
    std::vector<float> out;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        const long ms = std::strtol(p, &end, 10);
        if (end == p || ms < 0 || ms > 5000) return {};
        out.push_back(static_cast<float>(ms) / 1000.0f);
        p = *end == ',' ? end + 1 : end;
        if (*end && *end != ',') return {};
    }
    return out;
}

void PrintMix(const char* who, const Loudness (&mix)[PhaseCount], float worstMatchPeak, int matchesOver) {
    for (int p = 0; p < PhaseCount; ++p) {
        const Loudness& l = mix[p];
        const double rms = l.samples ? std::sqrt(l.squares / static_cast<double>(l.samples)) : 0;
        std::printf("| %s | %s | %.2f dBFS | %.1f dBFS | %llu |\n", who, kPhaseNames[p], Db(l.peak), Db(rms),
                    static_cast<unsigned long long>(l.over));
    }
    std::printf("| %s | whole match, worst seed | %.2f dBFS | | %d matches above -1 dBFS |\n", who, Db(worstMatchPeak),
                matchesOver);
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 50;
    std::vector<float> reactions = {0.25f, 0.35f, 0.5f, 0.65f};
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc) {
            std::fprintf(stderr, "hint_player_bench: '%s' needs a value\n", argv[i]);
            return 2;
        }
        if (!std::strcmp(argv[i], "--seeds")) {
            seeds = std::atoi(argv[i + 1]);
            if (seeds < 1) {
                std::fprintf(stderr, "hint_player_bench: --seeds '%s' is not a count of at least 1\n", argv[i + 1]);
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--reactions")) {
            reactions = ParseReactions(argv[i + 1]);
            if (reactions.empty()) {
                std::fprintf(stderr, "hint_player_bench: --reactions '%s' is not a list of milliseconds\n", argv[i + 1]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "hint_player_bench: unknown argument '%s'\n", argv[i]);
            return 2;
        }
    }

    std::printf("hint_player_bench: one match per seed, seeds 1-%d\n\n", seeds);
    std::printf("| player | matches won | hero health lost a match (mean) | matches unfinished | mix samples limited |\n|---|---|---|---|---|\n");
    struct Row {
        std::string player;
        Loudness mix[PhaseCount];
        float worstPeak = 0;  // the loudest match's peak
        int matchesOver = 0;  // matches whose mix passed the ceiling
    };
    std::vector<Row> rows;
    for (size_t r = 0; r <= reactions.size(); ++r) {
        const bool automatic = r == reactions.size();
        const float reaction = automatic ? -1.0f : reactions[r];
        Row row;
        char name[64];
        if (automatic) std::snprintf(name, sizeof name, "automatic player, skill 0.8");
        else std::snprintf(name, sizeof name, "%.0f ms", static_cast<double>(reaction) * 1000);
        row.player = name;
        int won = 0, lost = 0, unfinished = 0;
        double limited = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            const MatchResult m = PlayMatch(seed, reaction);
            limited += m.limitedShare / seeds;
            if (!m.played) ++unfinished;
            won += m.won;
            lost += m.healthLost;
            float peak = 0;
            for (int p = 0; p < PhaseCount; ++p) {
                row.mix[p].Add(m.mix[p]);
                peak = std::max(peak, m.mix[p].peak);
            }
            row.worstPeak = std::max(row.worstPeak, peak);
            if (peak > kCeiling) ++row.matchesOver;
        }
        std::printf("| %s | %d of %d | %.1f | %d | %.3f%% |\n", name, won, seeds, static_cast<double>(lost) / seeds, unfinished,
                    100 * limited);
        std::fflush(stdout);
        rows.push_back(row);
    }
    std::printf("\n| player | phase | peak | loudness (RMS) | samples above -1 dBFS |\n|---|---|---|---|---|\n");
    int failed = 0;
    for (const Row& row : rows) {
        PrintMix(row.player.c_str(), row.mix, row.worstPeak, row.matchesOver);
        failed += row.matchesOver;
    }
    return failed ? 1 : 0;
}
