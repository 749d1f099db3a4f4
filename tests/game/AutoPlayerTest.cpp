// The automatic player in the real duel scene: it starts matches and starts again after a
// loss and after a win, answers what a player sees (the hint) and hears (the monster's sound),
// and never what it could only read from the monster, after a reaction time that fits its skill.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Core/Entity.h"
#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/Hero.h"
#include "Scripts/Core/Monster.h"
#include "Scripts/Core/Player.h"
#include "Scripts/Mgr/PopupMgr.h"
#include "Scripts/Mgr/SoundMgr.h"
#include "app/AutoPlayer.h"
#include "app/DuelScene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
const char* const kBossHint = "闭上眼睛，仔细听";

// The hero's right answer to each monster action.
State Counter(State monster) {
    switch (monster) {
        case State::attack: return State::dodge;
        case State::arrow: return State::attack;
        case State::dodge: return State::arrow;
        case State::idle: break;
    }
    return State::idle;
}

struct Action {
    float real;
    bool hero;
    State what;
};

// The real scene with an automatic player, and a record of every action and state.
class AutoDuel {
public:
    AutoDuel(float skill, uint64_t seed, DuelSceneSettings settings = {}) : runner_(kDt) {
        eng::Random::Seed(seed);
        eng::Resources::AddRoot(DUEL_BINARY_DIR "/Resources");
        runner_.GetEngine().Get<eng::Audio>();
        refs = LoadDuel(runner_.GetScene(), settings);
        player = &runner_.GetScene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>(skill);
        actionsHeard_ = GameEvents::Current().actionStarted.Connect([this](const Entity& who, State s) {
            actions.push_back({eng::Time::RealTime(), dynamic_cast<const Hero*>(&who) != nullptr, s});
        });
        statesHeard_ = GameEvents::Current().stateChanged.Connect([this](GameState s) { states.push_back(s); });
    }

    GameState MatchState() const { return refs.player->state; }
    bool RunUntil(const std::function<bool()>& done, float seconds) { return runner_.RunUntil(done, seconds); }
    void RunFor(float seconds) { runner_.RunFor(seconds); }

    // Runs until a match is being played.
    void StartPlaying() {
        ASSERT_TRUE(RunUntil([this] { return MatchState() == GameState::Playing; }, 5)) << "no match started";
    }
    // Keeps the monster from acting on its own, so only the test's cues reach the player.
    void HoldMonster() { refs.monster->cooldownEnd = 1e9f; }

    // Hero actions that began in (from, from + window].
    std::vector<Action> HeroActionsAfter(float from, float window) const {
        std::vector<Action> out;
        for (const Action& a : actions)
            if (a.hero && a.real > from && a.real <= from + window) out.push_back(a);
        return out;
    }

    int Count(GameState s) const { return static_cast<int>(std::count(states.begin(), states.end(), s)); }

    DuelSceneRefs refs;
    AutoPlayer* player = nullptr;
    std::vector<Action> actions;
    std::vector<GameState> states;

private:
    eng::HeadlessRunner runner_;
    eng::Connection actionsHeard_, statesHeard_;
};

// Each exchange of a run: the monster's action, and the hero's first action before the next
// monster action, with the time between them. `free` tells that the hero was ready `lo`
// seconds after the monster's action (its cool-down over), so the answer's time came from the
// player's hands alone.
struct Exchange {
    State monster;
    State hero = State::idle;  // idle: no answer
    float reaction = 0;
    bool free = false;
};

std::vector<Exchange> Exchanges(const std::vector<Action>& actions, float lo) {
    constexpr float kHeroCooldown = 0.8f;
    std::vector<Exchange> out;
    float lastHero = -10;
    for (size_t i = 0; i < actions.size(); ++i) {
        const Action& a = actions[i];
        if (a.hero) {
            lastHero = a.real;
            continue;
        }
        Exchange e{a.what};
        for (size_t j = i + 1; j < actions.size() && actions[j].hero; ++j) {
            e.hero = actions[j].what;
            e.reaction = actions[j].real - a.real;
            break;
        }
        e.free = lastHero + kHeroCooldown <= a.real + lo;
        out.push_back(e);
    }
    return out;
}

float Median(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

// One match to its end, then the next one started: after a loss through the fail screen's
// button, after a win through the start button. Each start is clicked once, so play begins
// once per match.
TEST(AutoPlayerTest, StartsAndStartsAgainAfterALossAndAfterAWin) {
    struct Case {
        const char* name;
        float skill;
        int heroHealth;
        int monsterHealth;
        bool win;
    } cases[] = {
        {"a careless player loses", 0.0f, 2, 24, false},
        {"a sharp player wins", 1.0f, 10, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelSceneSettings settings;
        settings.heroMaxHealth = c.heroHealth;
        settings.monsterMaxHealth = c.monsterHealth;
        AutoDuel duel(c.skill, 11, settings);
        duel.StartPlaying();
        EXPECT_FALSE(duel.refs.btnStart->Owner().ActiveSelf());
        const GameState end = c.win ? GameState::GameWin : GameState::GameOver;
        ASSERT_TRUE(duel.RunUntil([&] { return duel.MatchState() == end; }, 120)) << "the match did not end as expected";
        if (c.win)
            EXPECT_EQ(duel.Count(GameState::GameOver), 0);
        else
            EXPECT_EQ(duel.Count(GameState::GameWin), 0);
        // Waits for the screen that offers the next match.
        ASSERT_TRUE(duel.RunUntil([&] {
            return c.win ? duel.refs.btnStart->Owner().ActiveInHierarchy() : duel.refs.btnRestart->Owner().ActiveInHierarchy();
        }, 2));
        ASSERT_TRUE(duel.RunUntil([&] { return duel.MatchState() == GameState::Playing; }, 4)) << "no second match";
        EXPECT_FALSE(duel.refs.btnRestart->Owner().ActiveSelf());
        EXPECT_FALSE(duel.refs.btnStart->Owner().ActiveSelf());
        EXPECT_EQ(duel.refs.monster->health, c.monsterHealth);
        EXPECT_EQ(duel.refs.hero->health, c.heroHealth);
        duel.RunFor(2);
        EXPECT_EQ(duel.Count(GameState::Playing), 2);
    }
}

// Outside the boss phase the hint alone is enough (no sound, no monster action); in the boss
// phase the hint says nothing and the monster's sound tells the action. A sound from the hero's
// own source, the boss hint alone and a monster state nobody can see or hear leave it still.
TEST(AutoPlayerTest, AnswersWhatItSeesAndHears) {
    enum class Cue { Hint, MonsterSound, HeroSound, StateOnly };
    struct Case {
        const char* name;
        bool boss;
        Cue cue;
        const char* text;  // the hint or the clip
        State monsterAction;
        State expected;    // idle: no answer
    } cases[] = {
        {"hint to dodge", false, Cue::Hint, "躲避", State::attack, State::dodge},
        {"hint to strike", false, Cue::Hint, "攻击", State::arrow, State::attack},
        {"hint to shoot", false, Cue::Hint, "射箭", State::dodge, State::arrow},
        {"monster state only", false, Cue::StateOnly, "", State::attack, State::idle},
        {"boss hint alone", true, Cue::Hint, kBossHint, State::attack, State::idle},
        {"strike heard", true, Cue::MonsterSound, "Monster_1_Attack", State::attack, State::dodge},
        {"arrow heard", true, Cue::MonsterSound, "Monster_1_Arrow", State::arrow, State::attack},
        {"dodge heard", true, Cue::MonsterSound, "Monster_1_Dodge", State::dodge, State::arrow},
        {"monster clip on the hero", true, Cue::HeroSound, "Monster_1_Attack", State::attack, State::idle},
        {"monster state only, boss", true, Cue::StateOnly, "", State::arrow, State::idle},
    };
    AutoDuel duel(1.0f, 5);
    duel.StartPlaying();
    duel.HoldMonster();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hero's cool-down is over.
        duel.RunFor(1.2f);
        if (c.boss && !duel.refs.player->isPlus) {
            duel.refs.player->BoosPlus();
            duel.HoldMonster();  // the boss phase gives the monster its next action
        }
        ASSERT_EQ(duel.refs.player->isPlus, c.boss);
        const float at = eng::Time::RealTime();
        switch (c.cue) {
            case Cue::Hint: PopupMgr::I()->ShowPopup(c.text); break;
            case Cue::MonsterSound:
                SoundManager::I()->PlayEffect(duel.refs.monster->audioSource.Get(), c.text);
                PopupMgr::I()->ShowPopup(kBossHint);
                break;
            case Cue::HeroSound: SoundManager::I()->PlayEffect(duel.refs.hero->audioSource.Get(), c.text); break;
            case Cue::StateOnly: duel.refs.monster->state = c.monsterAction; break;
        }
        duel.RunFor(1.0f);
        duel.refs.monster->state = State::idle;
        const std::vector<Action> answers = duel.HeroActionsAfter(at, 1.0f);
        if (c.expected == State::idle) {
            EXPECT_TRUE(answers.empty()) << "answered " << eng::EnumName(answers.front().what);
            continue;
        }
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].what, c.expected);
        const float reaction = answers[0].real - at;
        EXPECT_GE(reaction, 0.12f);
        EXPECT_LE(reaction, 0.22f + 2 * kDt);
    }
    EXPECT_EQ(duel.player->Answers(), 6);
    EXPECT_EQ(duel.player->RightAnswers(), 6);
}

// Real play, long enough for many exchanges, with health enough for no end: the reaction time
// of free answers lies in the skill's band, with a spread, and higher skill is faster; a sharp
// player never errs, one of 0.8 now and then, one of 0.5 often. In the boss phase only the
// sound is left and a perfect ear still answers every action.
TEST(AutoPlayerTest, ReactsInTheSkillsBandAndErrsAsOftenAsItsSkillSays) {
    struct Case {
        float skill;
        bool boss;
        float lo, hi;           // seconds, the band of free reactions
        float minWrong, maxWrong;  // share of answered exchanges with the wrong counter
    } cases[] = {
        {1.0f, false, 0.12f, 0.22f, 0.0f, 0.0f},
        {1.0f, true, 0.12f, 0.22f, 0.0f, 0.0f},
        {0.8f, false, 0.20f, 0.40f, 0.005f, 0.15f},
        {0.8f, true, 0.20f, 0.40f, 0.02f, 0.30f},
        {0.5f, false, 0.32f, 0.67f, 0.05f, 0.40f},
    };
    float lastMedian = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "skill " << c.skill << (c.boss ? ", boss phase" : ""));
        DuelSceneSettings settings;
        settings.heroMaxHealth = 100000;
        settings.monsterMaxHealth = 100000;
        AutoDuel duel(c.skill, 21, settings);
        duel.StartPlaying();
        if (c.boss) duel.refs.player->BoosPlus();
        duel.RunFor(150);
        ASSERT_EQ(duel.MatchState(), GameState::Playing);
        EXPECT_EQ(duel.refs.player->isPlus, c.boss);

        std::vector<float> free;
        int answered = 0, wrong = 0, inBand = 0;
        for (const Exchange& e : Exchanges(duel.actions, c.lo)) {
            if (e.hero == State::idle) continue;
            ++answered;
            if (e.hero != Counter(e.monster)) ++wrong;
            if (!e.free) continue;
            free.push_back(e.reaction);
            if (e.reaction >= c.lo && e.reaction <= c.hi + 2 * kDt) ++inBand;
        }
        ASSERT_GE(answered, 100);
        ASSERT_GE(free.size(), 20u);
        // Late answers are allowed to fall outside; the hands' own times are not.
        EXPECT_GE(inBand, static_cast<int>(free.size() * 9 / 10)) << "of " << free.size();
        const float median = Median(free);
        EXPECT_GT(median, c.lo + (c.hi - c.lo) * 0.25f);
        EXPECT_LT(median, c.lo + (c.hi - c.lo) * 0.75f + 2 * kDt);
        EXPECT_GT(*std::max_element(free.begin(), free.end()) - *std::min_element(free.begin(), free.end()),
                  (c.hi - c.lo) * 0.4f)
            << "reaction times without spread";
        const float wrongShare = static_cast<float>(wrong) / static_cast<float>(answered);
        EXPECT_GE(wrongShare, c.minWrong);
        EXPECT_LE(wrongShare, c.maxWrong);
        if (!c.boss) {
            EXPECT_GT(median, lastMedian) << "a lower skill should react later";
            lastMedian = median;
        }
    }
}

// Skill means something over whole matches of the real scene (health 10 each): a sharp player
// nearly always wins, one of 0.8 about two matches in three, a careless one seldom.
TEST(AutoPlayerTest, SkillDecidesHowOftenMatchesAreWon) {
    struct Case {
        float skill;
        int matches;
        float lo, hi;  // share of matches won
    } cases[] = {
        {1.0f, 60, 0.9f, 1.0f},
        {0.8f, 200, 0.6f, 0.8f},
        {0.5f, 60, 0.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "skill " << c.skill);
        AutoDuel duel(c.skill, 3);
        ASSERT_TRUE(duel.RunUntil([&] { return duel.Count(GameState::GameWin) + duel.Count(GameState::GameOver) >= c.matches; },
                                  static_cast<float>(c.matches) * 300));
        const float won = static_cast<float>(duel.Count(GameState::GameWin)) / static_cast<float>(c.matches);
        EXPECT_GE(won, c.lo);
        EXPECT_LE(won, c.hi);
    }
}
