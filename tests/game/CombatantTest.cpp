// The combatants in the real scene: the cool-down gate, sounds by type and id, the two clocks
// of an action, the dodge, damage and death, the hero's success cue, the monster's choice,
// and the registry's routing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/support/DuelFixture.h"

using namespace duel_test;
using eng::KeyCode;
using eng::Vec3;

namespace {

void Act(Entity& e, State action) {
    switch (action) {
        case State::arrow: e.Arrow(); break;
        case State::attack: e.Attack(); break;
        case State::dodge: e.Dodge(); break;
        case State::idle: e.Idle(); break;
    }
}

const char* AnimationOf(State action) {
    switch (action) {
        case State::arrow: return "Arrow";
        case State::attack: return "Attack";
        case State::dodge: return "Dodge";
        case State::idle: break;
    }
    return "Idle";
}

bool Near(Vec3 a, Vec3 b, float tol = 1e-4f) { return Vec3::Distance(a, b) <= tol; }

}  // namespace

// An action asked for while cooldownEnd is later than now does nothing at all; at exactly
// cooldownEnd it runs: animation, sound, state, a new cool-down.
TEST(CombatantTest, CooldownGatesEveryAction) {
    struct Case {
        State action;
        const char* sound;
        float coolDown;
    };
    for (const Case c : {Case{State::arrow, "Hero_1_Arrow", 0.8f}, Case{State::attack, "Hero_1_Attack", 0.8f},
                         Case{State::dodge, "Hero_1_Dodge", 0.8f}}) {
        SCOPED_TRACE(c.sound);
        DuelFixture f;
        f.Frame();
        const float now = eng::Time::GameTime();
        f.hero->cooldownEnd = now + 0.25f;
        EXPECT_FALSE(f.hero->CanCast());
        Act(*f.hero, c.action);
        EXPECT_EQ(f.hero->state, State::idle);
        EXPECT_EQ(f.hero->animator->CurrentState(), "Idle");
        EXPECT_EQ(f.Plays(c.sound), 0);
        EXPECT_TRUE(f.actions.empty());
        EXPECT_FLOAT_EQ(f.hero->cooldownEnd, now + 0.25f);

        f.hero->cooldownEnd = now;
        EXPECT_TRUE(f.hero->CanCast());
        Act(*f.hero, c.action);
        EXPECT_EQ(f.hero->state, c.action);
        EXPECT_EQ(f.hero->animator->CurrentState(), AnimationOf(c.action));
        EXPECT_EQ(f.Plays(c.sound, "Hero"), 1);
        ASSERT_EQ(f.actions.size(), 1u);
        EXPECT_EQ(f.actions[0].action, c.action);
        EXPECT_FLOAT_EQ(f.hero->cooldownEnd, now + c.coolDown);
        EXPECT_FALSE(f.hero->CanCast());
    }
}

// Idle restarts the cool-down and leaves the state alone.
TEST(CombatantTest, IdleRestartsCooldownOnly) {
    DuelFixture f;
    f.Frame();
    f.monster->state = State::arrow;
    f.monster->cooldown = 0.3f;
    f.monster->Idle();
    EXPECT_FLOAT_EQ(f.monster->cooldownEnd, eng::Time::GameTime() + 0.3f);
    EXPECT_EQ(f.monster->state, State::arrow);
}

// The sound of an action is "<type>_<id>_<Action>", from the values the combatant has when it
// acts; a name without a clip is reported by the sound manager.
TEST(CombatantTest, SoundNamesFollowTypeAndId) {
    DuelFixture f;
    f.Frame();
    f.monster->Attack();
    EXPECT_EQ(f.Plays("Monster_1_Attack", "Monster"), 1);

    f.monster->id = 2;
    f.monster->cooldownEnd = 0;
    f.monster->Dodge();
    EXPECT_TRUE(f.log.Has(eng::LogLevel::Error, "Sound not found: Monster_2_Dodge"));

    f.hero->entityType = EntityType::Monster;
    f.hero->Arrow();
    EXPECT_EQ(f.Plays("Monster_1_Arrow", "Hero"), 1);
}

// A strike or arrow launches its projectile 0.25 s and returns to idle 1 s of real time after
// it began, also while the game is paused; the paused projectile hangs at its start.
TEST(CombatantTest, LaunchAndIdleRunOnRealTime) {
    for (bool paused : {false, true}) {
        for (State action : {State::arrow, State::attack}) {
            SCOPED_TRACE(std::string(eng::EnumName(action)) + (paused ? " paused" : ""));
            DuelFixture f;
            f.Frame();
            if (paused) eng::Time::SetTimeScale(0);
            const float t0 = eng::Time::RealTime();
            Act(*f.hero, action);
            const float dt = f.runner.Dt();
            ASSERT_TRUE(f.RunUntil([&] { return !f.launches.empty(); }, 1));
            EXPECT_NEAR(f.launches[0].real - t0, 0.25f, dt);
            EXPECT_EQ(f.launches[0].kind, action == State::attack ? ProjectileKind::Straight : ProjectileKind::Parabola);
            ASSERT_TRUE(f.RunUntil([&] { return f.hero->state == State::idle; }, 2));
            EXPECT_NEAR(eng::Time::RealTime() - t0, 1.0f, dt);
            if (paused) {
                EXPECT_TRUE(f.lands.empty());
                auto flying = f.All<ProjectileFlight>();
                ASSERT_EQ(flying.size(), 1u);
                EXPECT_TRUE(Near(flying[0]->GetTransform().Position(), f.hero->effectMount->Position()));
            } else {
                EXPECT_EQ(f.lands.size(), 1u);
            }
        }
    }
}

// A dodge goes out to dodgePoint in half its time and back to startPoint in the other half,
// on game time; the monster's lasts 0.25 s longer. It ends in idle, just as the cool-down ends.
TEST(CombatantTest, DodgeTimeline) {
    for (bool isMonster : {false, true}) {
        SCOPED_TRACE(isMonster ? "monster" : "hero");
        DuelFixture f;
        f.Frame();
        Entity& e = isMonster ? static_cast<Entity&>(*f.monster) : *f.hero;
        const float d = isMonster ? 1.05f : 0.8f;
        const Vec3 out = e.dodgePoint->Position(), home = e.startPoint->Position();
        const float t0 = eng::Time::GameTime();
        e.Dodge();
        EXPECT_EQ(e.state, State::dodge);
        EXPECT_FLOAT_EQ(e.cooldownEnd, t0 + d);
        // The turn is at the farthest point reached; a frame may straddle it.
        float farthest = 0, turnedAt = -1;
        while (e.state == State::dodge && eng::Time::GameTime() < t0 + 3) {
            f.Frame();
            const float away = Vec3::Distance(e.GetTransform().Position(), home);
            if (away > farthest) {
                farthest = away;
                turnedAt = eng::Time::GameTime() - t0;
            }
        }
        const float dt = f.runner.Dt();
        EXPECT_NEAR(turnedAt, d / 2, dt);
        EXPECT_NEAR(farthest, Vec3::Distance(out, home), 0.01f);
        EXPECT_NEAR(eng::Time::GameTime() - t0, d, dt);
        EXPECT_TRUE(Near(e.GetTransform().Position(), home));
        EXPECT_TRUE(e.CanCast());
    }
}

// A dodge ends just as its cool-down does. An action begun in that very frame keeps its state:
// the dodge's own return to idle comes before it, not after.
TEST(CombatantTest, ActionRightAfterDodgeKeepsItsState) {
    for (KeyCode next : {KeyCode::D, KeyCode::A}) {
        SCOPED_TRACE(std::string(eng::KeyName(next)));
        DuelFixture f;
        ASSERT_TRUE(f.StartMatch());
        f.HoldMonster();
        f.Tap(KeyCode::A);
        ASSERT_EQ(f.hero->state, State::dodge);
        while (eng::Time::GameTime() + f.runner.Dt() < f.hero->cooldownEnd) f.Frame();
        f.Tap(next);
        ASSERT_EQ(f.actions.size(), 2u);
        EXPECT_TRUE(Near(f.hero->GetTransform().Position(), f.hero->startPoint->Position(), 0.05f));
        EXPECT_EQ(f.hero->state, next == KeyCode::D ? State::attack : State::dodge);
        f.Frames(5);
        EXPECT_EQ(f.hero->state, next == KeyCode::D ? State::attack : State::dodge);
    }
}

// A strike's or arrow's return to idle 1 s after it began leaves alone a dodge begun at 0.8 s:
// the combatant stays in dodge until its moves end at 1.6 s, for the hero and the monster.
TEST(CombatantTest, DodgeOutlastsTheEarlierActionsIdleReturn) {
    for (bool isMonster : {false, true}) {
        for (State first : {State::arrow, State::attack}) {
            SCOPED_TRACE(std::string(isMonster ? "monster after " : "hero after ") + eng::EnumName(first));
            DuelFixture f;
            f.Frame();
            Entity& e = isMonster ? static_cast<Entity&>(*f.monster) : *f.hero;
            const float t0 = eng::Time::GameTime();
            Act(e, first);
            ASSERT_TRUE(f.RunUntil([&] { return e.CanCast(); }, 2));
            e.Dodge();
            ASSERT_EQ(e.state, State::dodge);
            const float ends = e.cooldownEnd;
            f.RunUntil([&] { return eng::Time::GameTime() >= t0 + 1.0f + 2 * f.runner.Dt(); }, 1);
            EXPECT_EQ(e.state, State::dodge) << "cut short by the earlier action's return";
            ASSERT_TRUE(f.RunUntil([&] { return e.state == State::idle; }, 2));
            EXPECT_NEAR(eng::Time::GameTime(), ends, f.runner.Dt());
            EXPECT_TRUE(Near(e.GetTransform().Position(), e.startPoint->Position()));
        }
    }
}

// What the guard is for: a hero that dodges 0.8 s after its own strike escapes a monster strike
// landing after that strike's old return to idle (1.0 s); a monster that dodges just after its
// own arrow is punished by the hero's arrow landing then.
TEST(CombatantTest, DodgeAfterOwnActionEscapesAndIsPunished) {
    {
        SCOPED_TRACE("hero dodges a strike");
        DuelFixture f;
        ASSERT_TRUE(f.StartMatch());
        f.HoldMonster();
        f.Tap(KeyCode::D);
        ASSERT_TRUE(f.RunUntil([&] { return f.hero->CanCast(); }, 2));
        f.MonsterDoes(State::attack);  // lands 0.75 s on, at about 1.55 s
        f.Tap(KeyCode::A);
        ASSERT_TRUE(f.RunUntil([&] { return f.lands.size() == 2; }, 2));
        EXPECT_FALSE(f.lands[1].hit);
        EXPECT_EQ(f.hero->health, f.hero->maxHealth);
    }
    {
        SCOPED_TRACE("monster dodges after its arrow");
        DuelFixture f;
        ASSERT_TRUE(f.StartMatch());
        f.MonsterDoes(State::arrow);
        const float t0 = eng::Time::GameTime();
        f.RunUntil([&] { return eng::Time::GameTime() >= t0 + 0.8f; }, 1);
        f.MonsterDoes(State::dodge);  // dodging until about 1.85 s
        ASSERT_EQ(f.actions.back().action, State::dodge);
        f.Tap(KeyCode::W);  // the hero's arrow lands 0.75 s later, after the arrow's old return
        ASSERT_TRUE(f.RunUntil([&] { return f.lands.size() == 2; }, 2));
        EXPECT_TRUE(f.lands[1].hit);
        EXPECT_EQ(f.monster->health, f.monster->maxHealth - 1);
    }
}

// Damage lowers health without clamping and redraws both bars; reaching 0 runs the death, and
// so does every further damage: the loss for the hero, the "Death" state and the win for the
// monster.
TEST(CombatantTest, DamageAndDeath) {
    for (bool isMonster : {false, true}) {
        SCOPED_TRACE(isMonster ? "monster" : "hero");
        DuelOptions o;
        o.settings.heroMaxHealth = 4;
        o.settings.monsterMaxHealth = 4;
        DuelFixture f(o);
        f.Frame();
        Entity& e = isMonster ? static_cast<Entity&>(*f.monster) : *f.hero;
        ProgressBar& bar = isMonster ? *f.monsterBar : *f.heroBar;
        ProgressBar& other = isMonster ? *f.heroBar : *f.monsterBar;
        const GameState end = isMonster ? GameState::GameWin : GameState::GameOver;
        auto ends = [&] {
            int n = 0;
            for (const auto& s : f.states) n += s.state == end;
            return n;
        };
        e.ReceiveDamage(3);
        EXPECT_EQ(e.health, 1);
        EXPECT_FLOAT_EQ(bar.image->fillAmount, 0.25f);
        EXPECT_FLOAT_EQ(other.image->fillAmount, 1.0f);
        EXPECT_EQ(ends(), 0);
        e.ReceiveDamage(1);
        EXPECT_EQ(e.health, 0);
        EXPECT_EQ(ends(), 1);
        e.ReceiveDamage(2);
        EXPECT_EQ(e.health, -2);
        EXPECT_FLOAT_EQ(bar.image->fillAmount, -0.5f);
        EXPECT_EQ(ends(), 2);
        if (isMonster) {
            EXPECT_EQ(f.monster->animator->CurrentState(), "Death");
        }
        ASSERT_EQ(f.damages.size(), 3u);
        EXPECT_EQ(f.damages[2].amount, 2);
        EXPECT_EQ(f.damages[2].health, -2);
    }
}

// Revive gives back full health and nothing else: a running dodge goes on to its end.
TEST(CombatantTest, ReviveRestoresHealthOnly) {
    DuelFixture f;
    f.Frame();
    f.hero->ReceiveDamage(3);
    f.hero->Dodge();
    f.Frames(10);
    const float coolDownEnd = f.hero->cooldownEnd;
    f.hero->Revive();
    EXPECT_EQ(f.hero->health, f.hero->maxHealth);
    EXPECT_EQ(f.hero->state, State::dodge);
    EXPECT_EQ(f.hero->cooldownEnd, coolDownEnd);
    ASSERT_TRUE(f.RunUntil([&] { return f.hero->state == State::idle; }, 2));
    EXPECT_TRUE(Near(f.hero->GetTransform().Position(), f.hero->startPoint->Position()));
}

// The hero's success cue plays when its action answers the monster's current state, even if
// the cool-down refused the action itself.
TEST(CombatantTest, HeroSuccessCue) {
    struct Case {
        State heroAction;
        State monsterState;
        bool refused;
        bool cue;
    };
    const Case cases[] = {
        {State::arrow, State::dodge, false, true},   {State::attack, State::arrow, false, true},
        {State::dodge, State::attack, false, true},  {State::arrow, State::attack, false, false},
        {State::arrow, State::idle, false, false},   {State::attack, State::dodge, false, false},
        {State::attack, State::attack, false, false}, {State::dodge, State::arrow, false, false},
        {State::arrow, State::dodge, true, true},    {State::dodge, State::arrow, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(eng::EnumName(c.heroAction)) + " vs " + eng::EnumName(c.monsterState) +
                     (c.refused ? " (refused)" : ""));
        DuelFixture f;
        f.Frame();
        f.monster->state = c.monsterState;
        if (c.refused) f.hero->cooldownEnd = eng::Time::GameTime() + 1;
        Act(*f.hero, c.heroAction);
        EXPECT_EQ(f.hero->state, c.refused ? State::idle : c.heroAction);
        EXPECT_EQ(f.CuePlays(4), c.cue ? 1 : 0);
        EXPECT_EQ(f.cueEffects[4]->PlayCount(), c.cue ? 1 : 0);
    }
}

// The monster's timer must be strictly past: at exactly cooldownEnd it waits one more frame.
TEST(CombatantTest, MonsterWaitsStrictlyPastItsCooldown) {
    DuelFixture f;  // 1/64 s frames keep every time exact
    ASSERT_TRUE(f.StartMatch());
    const float due = eng::Time::GameTime() + 0.5f;
    f.monster->cooldownEnd = due;
    f.Frames(32);
    ASSERT_EQ(eng::Time::GameTime(), due);
    EXPECT_EQ(f.ActionsOf(f.monster), 0);
    f.Frame();
    ASSERT_EQ(f.ActionsOf(f.monster), 1);
    EXPECT_EQ(f.actions[0].game, due + f.runner.Dt());
    EXPECT_EQ(f.monster->currentBehavior, 1);
}

// Over many turns the monster picks each action about a third of the time, never idles, and
// may repeat itself; every action counts in currentBehavior and shakes the camera.
TEST(CombatantTest, MonsterChoiceIsUniform) {
    DuelOptions o;
    o.dt = 0.125f;
    o.settings.heroMaxHealth = 1000000;
    DuelFixture f(o);
    f.monster->cooldown = 0.0625f;  // acts every frame, or every third after a dodge
    ASSERT_TRUE(f.StartMatch());
    const int total = 1500;
    ASSERT_TRUE(f.RunUntil([&] { return f.ActionsOf(f.monster) >= total; }, 2000));
    int count[4] = {0, 0, 0, 0};
    int repeats = 0;
    State last = State::idle;
    for (const ActionNote& a : f.actions) {
        ASSERT_EQ(a.who, f.monster);
        ++count[static_cast<int>(a.action)];
        repeats += a.action == last;
        last = a.action;
    }
    EXPECT_EQ(count[0], 0);
    // Four standard deviations of a fair three-way draw.
    const double n = static_cast<double>(f.actions.size()), sd = std::sqrt(n * (1.0 / 3) * (2.0 / 3));
    for (int s = 1; s <= 3; ++s) EXPECT_NEAR(count[s], n / 3, 4 * sd) << eng::EnumName(static_cast<State>(s));
    EXPECT_GT(repeats, static_cast<int>(n / 6));
    EXPECT_EQ(f.monster->currentBehavior, static_cast<int>(n));
    EXPECT_EQ(f.CuePlays(3), static_cast<int>(n));
}

// Each monster action shakes the main camera for 0.2 s; it comes back exactly where it stood.
TEST(CombatantTest, MonsterActionShakesTheCamera) {
    DuelFixture f;
    ASSERT_TRUE(f.StartMatch());
    const Vec3 home = f.cameraTransform->Position();
    ASSERT_TRUE(f.RunUntil([&] { return f.ActionsOf(f.monster) == 1; }, 2));
    f.HoldMonster();
    const float t0 = eng::Time::GameTime();
    float farthest = 0;
    while (eng::Time::GameTime() < t0 + 0.2f - 1e-4f) {
        f.Frame();
        farthest = std::max(farthest, Vec3::Distance(f.cameraTransform->Position(), home));
    }
    EXPECT_GT(farthest, 0.05f);
    EXPECT_LE(farthest, 0.3f + 1e-4f);
    f.Frames(2);
    EXPECT_TRUE(Near(f.cameraTransform->Position(), home));
}

// Every command goes to every listed combatant in list order; the hero bar shows element 0.
TEST(CombatantTest, RegistryCommandsEveryListedCombatant) {
    DuelFixture f;
    f.Frame();
    Hero& second = *f.scene.Clone(f.hero->Owner()).GetComponent<Hero>();
    second.maxHealth = 30;
    f.entityMgr->entities.push_back(second);
    f.Frame();
    ASSERT_TRUE(f.StartMatch());
    EXPECT_EQ(second.health, 30);
    EXPECT_EQ(second.animator->speed, 1.0f);
    f.HoldMonster();
    f.Tap(eng::KeyCode::W);
    ASSERT_EQ(f.actions.size(), 2u);
    EXPECT_EQ(f.actions[0].who, f.hero);
    EXPECT_EQ(f.actions[1].who, &second);
    EXPECT_EQ(second.state, State::arrow);

    second.ReceiveDamage(15);
    EXPECT_FLOAT_EQ(f.heroBar->image->fillAmount, 1.0f);
    const int full = f.hero->maxHealth;
    f.hero->ReceiveDamage(full / 2);
    EXPECT_FLOAT_EQ(f.heroBar->image->fillAmount, static_cast<float>(full - full / 2) / full);
}
