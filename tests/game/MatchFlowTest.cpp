// The match as a whole, through the real scene, the keyboard, the buttons and both clocks:
// start, the road of one exchange, the duel table, the boss phase, loss, win and their cross
// cases, pause, and which controls work when.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/ui/Label.h"
#include "Scripts/Mgr/PopupMgr.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"
#include "game/support/DuelFixture.h"

using namespace duel_test;
using eng::KeyCode;
using eng::Vec3;

namespace {

bool Near(Vec3 a, Vec3 b, float tol = 1e-4f) { return Vec3::Distance(a, b) <= tol; }

int Count(const std::vector<TextNote>& notes, const std::string& text) {
    return static_cast<int>(std::count_if(notes.begin(), notes.end(), [&](const TextNote& n) { return n.text == text; }));
}

const std::string kBossHint = "闭上眼睛，仔细听";

// How far the combatant's drawn body is turned from standing, in degrees (its "Death" lies it
// down at 90).
float BodyTilt(const Entity& e) {
    const eng::Transform& root = e.animator->GetTransform();
    for (size_t i = 0; i < root.ChildCount(); ++i)
        if (root.Child(i)->Owner().Name() == "body") return std::fabs(root.Child(i)->LocalEulerAngles().z);
    ADD_FAILURE() << "no body under " << e.Owner().Name();
    return 0;
}

}  // namespace

// Before its first frame nothing is set up; the first frame sets the state, loads the sounds,
// starts the first music and wires the buttons.
TEST(MatchFlowTest, FirstFrameSetsTheScene) {
    DuelFixture f;
    f.Frame();
    ASSERT_EQ(f.states.size(), 1u);
    EXPECT_EQ(f.player->state, GameState::Start);
    ASSERT_EQ(f.music.size(), 1u);
    EXPECT_EQ(f.music[0].text, "bgm_zhandou");
    EXPECT_EQ(f.Plays("bgm_zhandou", eng::Camera::kMainName), 1);
    EXPECT_EQ(f.hero->animator->speed, 0.0f);
    EXPECT_EQ(f.hero->animator->CurrentState(), "Idle");
    EXPECT_TRUE(f.goName->ActiveSelf());
    EXPECT_FALSE(f.goFail->ActiveSelf());
    EXPECT_EQ(f.btnStart->onClick.HandlerCount(), 1u);
    EXPECT_EQ(f.failButton->onClick.HandlerCount(), 1u);
}

// The start button's fade holds the old state for a second: no keys, no monster. When it ends
// the match is played, everyone is ready, and the background follows a quarter second later.
TEST(MatchFlowTest, StartFadeBeginsTheMatch) {
    DuelFixture f;
    f.Frame();
    f.monster->sprite->color = eng::Color::Red();
    f.monster->cooldownEnd = 0;
    f.hero->health = 3;
    f.frog->SetPosition({0, 0, 0});
    const float t0 = eng::Time::GameTime();
    f.btnStart->Click();
    EXPECT_FALSE(f.goName->ActiveSelf());
    EXPECT_FALSE(f.goFail->ActiveSelf());
    EXPECT_FALSE(f.player->isPlus);
    EXPECT_EQ(f.startGroup->Alpha(), 1.0f);
    EXPECT_EQ(f.Plays("Start", "Hero"), 1);
    EXPECT_TRUE(Near(f.frog->Position(), {50, 0, 0}));
    EXPECT_EQ(f.monster->sprite->color, eng::Color::White());

    f.RunUntil([&] { return eng::Time::GameTime() >= t0 + 0.5f; }, 1);
    EXPECT_NEAR(f.startGroup->Alpha(), 0.25f, 0.05f);  // quadratic ease-out: 3/4 of the way
    EXPECT_EQ(f.player->state, GameState::Start);
    f.Tap(KeyCode::D);
    EXPECT_TRUE(f.actions.empty());

    ASSERT_TRUE(f.RunUntil([&] { return f.player->state == GameState::Playing; }, 1));
    const float playing = eng::Time::GameTime();
    EXPECT_NEAR(playing - t0, 1.0f, 2 * f.runner.Dt());
    EXPECT_FALSE(f.btnStart->Owner().ActiveSelf());
    EXPECT_EQ(f.music.back().text, "bgm_zhandou_1");
    EXPECT_EQ(f.hero->animator->speed, 1.0f);
    EXPECT_EQ(f.hero->animator->CurrentState(), "Idle");
    EXPECT_EQ(f.hero->health, f.hero->maxHealth);
    EXPECT_FLOAT_EQ(f.heroBar->image->fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(f.monster->cooldownEnd, playing + 1.0f);
    EXPECT_TRUE(f.actions.empty());
    EXPECT_FALSE(f.background->isMove);
    f.RunFor(0.25f - f.runner.Dt() * 1.5f);
    EXPECT_FALSE(f.background->isMove);
    f.Frames(2);
    EXPECT_TRUE(f.background->isMove);
    // The monster's first action comes just after one second of play.
    ASSERT_TRUE(f.RunUntil([&] { return !f.actions.empty(); }, 2));
    EXPECT_NEAR(f.actions[0].game - playing, 1.0f, 1.5f * f.runner.Dt());
}

// The road of one exchange: the monster shoots an arrow; the player answers with a strike; both
// land 0.75 s later; the arrow misses the hero, the strike costs the monster 1 and leaves a hit
// effect at the hero's attackPoint; both bars are refreshed.
TEST(MatchFlowTest, RoadOfOneExchange) {
    DuelOptions o;
    o.settings.heroMaxHealth = 100;  // survives whatever came before the arrow
    DuelFixture f(o);
    ASSERT_TRUE(f.StartMatch());
    auto arrowAt = [&]() -> const ActionNote* {
        for (const auto& a : f.actions)
            if (a.who == f.monster && a.action == State::arrow) return &a;
        return nullptr;
    };
    ASSERT_TRUE(f.RunUntil([&] { return arrowAt() != nullptr; }, 30)) << "no arrow in thirty seconds";
    const float t = arrowAt()->game, tReal = arrowAt()->real;
    const size_t actionsBefore = f.actions.size();
    const int monsterBefore = f.monster->health;
    const size_t landsBefore = f.lands.size(), launchesBefore = f.launches.size();
    EXPECT_EQ(f.popups.back().text, "攻击");
    EXPECT_EQ(f.cues[f.cues.size() - 2].index, 2);
    EXPECT_EQ(f.cues.back().index, 3);
    EXPECT_EQ(f.Plays("Monster_1_Arrow", "Monster"), 1);

    f.Tap(KeyCode::D);
    ASSERT_EQ(f.actions.size(), actionsBefore + 1);
    EXPECT_EQ(f.actions.back().who, f.hero);
    EXPECT_EQ(f.actions.back().action, State::attack);
    EXPECT_EQ(f.cues.back().index, 4);  // the right answer
    EXPECT_EQ(f.Plays("Hero_1_Attack", "Hero"), 1);

    ASSERT_TRUE(f.RunUntil([&] { return f.lands.size() >= landsBefore + 2; }, 2));
    const float dt = f.runner.Dt();
    ASSERT_EQ(f.launches.size(), launchesBefore + 2);
    for (size_t i = launchesBefore; i < f.launches.size(); ++i) EXPECT_NEAR(f.launches[i].real - tReal, 0.25f, 2.5f * dt);
    const FlightNote& arrow = f.lands[landsBefore];
    const FlightNote& strike = f.lands[landsBefore + 1];
    EXPECT_EQ(arrow.caster, f.monster);
    EXPECT_EQ(arrow.kind, ProjectileKind::Parabola);
    EXPECT_FALSE(arrow.hit);
    EXPECT_EQ(strike.caster, f.hero);
    EXPECT_EQ(strike.kind, ProjectileKind::Straight);
    EXPECT_TRUE(strike.hit);
    EXPECT_NEAR(arrow.game - t, 0.75f, 2.5f * dt);
    EXPECT_NEAR(strike.game - t, 0.75f, 2.5f * dt);

    EXPECT_EQ(f.monster->health, monsterBefore - 1);
    bool effectAtAttackPoint = false;
    for (HitEffect* h : f.HitEffects())
        effectAtAttackPoint |= Near(h->GetTransform().Position(), f.hero->attackPoint->Position());
    EXPECT_TRUE(effectAtAttackPoint);
    EXPECT_FLOAT_EQ(f.monsterBar->image->fillAmount, static_cast<float>(f.monster->health) / f.monster->maxHealth);
    EXPECT_FLOAT_EQ(f.heroBar->image->fillAmount, static_cast<float>(f.hero->health) / f.hero->maxHealth);
}

// The duel table: what each monster action does to a hero who answers (or not), with the
// hint and cue the monster gives outside the boss phase and the hero's success cue.
TEST(MatchFlowTest, DuelTable) {
    struct Case {
        State monster;
        KeyCode answer;  // KeyCode::None: no answer
        int heroLoss;
        int monsterLoss;
        bool success;
    };
    const Case cases[] = {
        {State::attack, KeyCode::None, 2, 0, false}, {State::attack, KeyCode::A, 0, 0, true},
        {State::attack, KeyCode::D, 2, 1, false},    {State::arrow, KeyCode::None, 0, 0, false},
        {State::arrow, KeyCode::D, 0, 1, true},      {State::arrow, KeyCode::A, 1, 0, false},
        {State::arrow, KeyCode::W, 0, 0, false},     {State::dodge, KeyCode::None, 0, 0, false},
        {State::dodge, KeyCode::W, 0, 1, true},      {State::dodge, KeyCode::D, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(eng::EnumName(c.monster)) + " answered by " + std::string(eng::KeyName(c.answer)));
        DuelFixture f;
        ASSERT_TRUE(f.StartMatch());
        f.HoldMonster();
        f.MonsterDoes(c.monster);
        const char* hint = c.monster == State::arrow ? "攻击" : c.monster == State::attack ? "躲避" : "射箭";
        const int cue = c.monster == State::arrow ? 2 : c.monster == State::attack ? 1 : 0;
        ASSERT_EQ(f.popups.size(), 1u);
        EXPECT_EQ(f.popups[0].text, hint);
        ASSERT_EQ(f.cues.size(), 2u);
        EXPECT_EQ(f.cues[0].index, cue);
        EXPECT_EQ(f.cues[1].index, 3);
        if (c.answer != KeyCode::None) f.Tap(c.answer);
        f.RunFor(1.5f);
        EXPECT_EQ(f.hero->health, f.hero->maxHealth - c.heroLoss);
        EXPECT_EQ(f.monster->health, f.monster->maxHealth - c.monsterLoss);
        EXPECT_EQ(f.CuePlays(4), c.success ? 1 : 0);
    }
}

// At half health the boss phase begins, once: new music, a red monster frozen in "Idle" for
// 1.25 s, its own sound; from then on every hint is the same and only the shared cue plays.
TEST(MatchFlowTest, BossPhaseAtHalfHealth) {
    DuelFixture f;
    ASSERT_TRUE(f.StartMatch());
    f.HoldMonster();
    const int full = f.monster->maxHealth;
    f.monster->ReceiveDamage(full - full / 2 - 1);  // one above half
    EXPECT_FALSE(f.player->isPlus);
    EXPECT_TRUE(f.bossPhases.empty());
    f.monster->ReceiveDamage(1);  // half
    const float t = eng::Time::GameTime();
    EXPECT_TRUE(f.player->isPlus);
    ASSERT_EQ(f.bossPhases.size(), 1u);
    EXPECT_EQ(f.music.back().text, "bgm_zhandou_2");
    EXPECT_EQ(f.monster->sprite->color, eng::Color::Red());
    EXPECT_EQ(f.monster->animator->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(f.monster->cooldownEnd, t + 1.25f);
    EXPECT_EQ(f.Plays("Monster_Plus", "Monster"), 1);

    f.monster->ReceiveDamage(1);
    EXPECT_EQ(f.bossPhases.size(), 1u);
    EXPECT_EQ(Count(f.music, "bgm_zhandou_2"), 1);

    const size_t cuesBefore = f.cues.size();
    ASSERT_TRUE(f.RunUntil([&] { return f.ActionsOf(f.monster) == 3; }, 5));
    EXPECT_NEAR(f.actions[0].game - t, 1.25f, 1.5f * f.runner.Dt());
    EXPECT_GT(f.actions[0].game, t + 1.25f);
    ASSERT_EQ(f.popups.size(), 3u);
    for (const TextNote& p : f.popups) EXPECT_EQ(p.text, kBossHint);
    for (size_t i = cuesBefore; i < f.cues.size(); ++i) EXPECT_EQ(f.cues[i].index, 3);
    EXPECT_EQ(f.cues.size() - cuesBefore, 3u);

    // The frog comes close during the boss phase.
    f.RunUntil([&] { return eng::Time::GameTime() >= t + 2.5f + f.runner.Dt(); }, 3);
    EXPECT_TRUE(Near(f.frog->Position(), {10, 0, 0}));
}

// The null device mixes nothing, so a headless run never decodes the music it plays: all three
// loops start through a match and its boss phase, and each stays as it was loaded.
TEST(MatchFlowTest, HeadlessRunsPlayTheMusicWithoutDecodingIt) {
    DuelFixture f;
    ASSERT_TRUE(f.StartMatch());
    f.HoldMonster();
    f.monster->ReceiveDamage(f.monster->maxHealth - f.monster->maxHealth / 2);
    f.RunFor(1);
    int loops = 0;
    for (const std::shared_ptr<eng::AudioClip>& clip : eng::Resources::LoadAllClips("Sound")) {  // the loaded ones
        if (clip->Name().starts_with("bgm_")) {
            SCOPED_TRACE(clip->Name());
            ++loops;
            EXPECT_EQ(f.Plays(clip->Name(), eng::Camera::kMainName), 1);
            EXPECT_GT(clip->Frames(), 0u);
            EXPECT_FALSE(clip->SamplesInMemory());
        }
    }
    EXPECT_EQ(loops, 3);
}

// A monster with one health meets the half-health test only on its killing hit: the win runs
// first, then the boss phase.
TEST(MatchFlowTest, OneHealthMonsterWinsBeforeBoss) {
    DuelOptions o;
    o.settings.monsterMaxHealth = 1;
    DuelFixture f(o);
    ASSERT_TRUE(f.StartMatch());
    f.HoldMonster();
    f.monster->ReceiveDamage(1);
    ASSERT_EQ(f.bossPhases.size(), 1u);
    ASSERT_EQ(f.states.back().state, GameState::GameWin);
    EXPECT_LT(f.states.back().seq, f.bossPhases[0].seq);
}

// The loss: fail screen, the hero's "Death", a frozen monster, the background stopped, no
// more monster actions and no keys; the fail screen's button starts the next match.
TEST(MatchFlowTest, LossAndRestart) {
    DuelOptions o;
    o.settings.heroMaxHealth = 2;
    DuelFixture f(o);
    ASSERT_TRUE(f.StartMatch());
    f.RunFor(0.3f);
    ASSERT_TRUE(f.background->isMove);
    f.HoldMonster();
    f.MonsterDoes(State::attack);
    ASSERT_TRUE(f.RunUntil([&] { return f.player->state == GameState::GameOver; }, 2));
    EXPECT_EQ(f.hero->health, 0);
    EXPECT_TRUE(f.goFail->ActiveSelf());
    EXPECT_EQ(f.hero->animator->CurrentState(), "Death");
    EXPECT_EQ(f.monster->animator->speed, 0.0f);
    EXPECT_FALSE(f.background->isMove);
    EXPECT_FALSE(f.btnStart->Owner().ActiveSelf());

    f.monster->cooldownEnd = 0;
    const int monsterActions = f.ActionsOf(f.monster), heroActions = f.ActionsOf(f.hero);
    f.Tap(KeyCode::W);
    f.RunFor(2);
    EXPECT_EQ(f.ActionsOf(f.monster), monsterActions);
    EXPECT_EQ(f.ActionsOf(f.hero), heroActions);

    f.failButton->Click();
    EXPECT_FALSE(f.goFail->ActiveSelf());
    ASSERT_TRUE(f.RunUntil([&] { return f.player->state == GameState::Playing; }, 2));
    EXPECT_EQ(f.hero->health, 2);
    EXPECT_EQ(f.hero->animator->CurrentState(), "Idle");
    EXPECT_EQ(f.monster->animator->speed, 1.0f);
    // It stands again in the first frame of the match, not at its first action.
    f.HoldMonster();
    f.Frame();
    EXPECT_LT(BodyTilt(*f.hero), 1.0f);
}

// The win: the monster's "Death" and its sound, the hero unchanged, the background stopped,
// the frog sent away; a quarter second later the start button and the name come back. The
// next match stands the monster up in "Idle" (it does not lie dead until its first action),
// and starts white and out of the boss phase, the boss music playing until the fade ends.
TEST(MatchFlowTest, WinAndNextMatch) {
    DuelFixture f;
    ASSERT_TRUE(f.StartMatch());
    f.HoldMonster();
    f.monster->ReceiveDamage(f.monster->maxHealth - 1);  // boss phase at 1 health
    f.RunFor(2.6f);
    ASSERT_TRUE(Near(f.frog->Position(), {10, 0, 0}));
    f.HoldMonster();
    f.Tap(KeyCode::D);
    ASSERT_TRUE(f.RunUntil([&] { return f.player->state == GameState::GameWin; }, 2));
    const float won = eng::Time::RealTime();
    EXPECT_EQ(f.monster->animator->CurrentState(), "Death");
    EXPECT_EQ(f.Plays("Monster_Death", "Monster"), 1);
    EXPECT_NE(f.hero->animator->CurrentState(), "Death");
    EXPECT_FALSE(f.background->isMove);
    EXPECT_FALSE(f.goFail->ActiveSelf());
    EXPECT_FALSE(f.btnStart->Owner().ActiveSelf());
    ASSERT_TRUE(f.RunUntil([&] { return f.btnStart->Owner().ActiveSelf(); }, 1));
    EXPECT_NEAR(eng::Time::RealTime() - won, 0.25f, 1.5f * f.runner.Dt());
    EXPECT_EQ(f.startGroup->Alpha(), 1.0f);
    EXPECT_TRUE(f.goName->ActiveSelf());
    f.RunFor(2.5f);
    EXPECT_TRUE(Near(f.frog->Position(), {50, 0, 0}));

    f.btnStart->Click();
    EXPECT_FALSE(f.player->isPlus);
    EXPECT_EQ(f.monster->sprite->color, eng::Color::White());
    EXPECT_EQ(f.music.back().text, "bgm_zhandou_2");
    ASSERT_TRUE(f.RunUntil([&] { return f.player->state == GameState::Playing; }, 2));
    EXPECT_EQ(f.music.back().text, "bgm_zhandou_1");
    EXPECT_EQ(f.monster->animator->CurrentState(), "Idle");
    EXPECT_EQ(f.monster->health, f.monster->maxHealth);
    f.Frame();
    EXPECT_LT(BodyTilt(*f.monster), 1.0f);
    // A new match has a boss phase of its own.
    f.monster->ReceiveDamage(f.monster->maxHealth - f.monster->maxHealth / 2);  // down to half
    EXPECT_EQ(f.bossPhases.size(), 2u);
    EXPECT_TRUE(f.player->isPlus);
}

// The win screen reads cleanly: a hint still fading when the title comes back (the boss hint
// of the last exchange) lies beside the title, not across it, on a wide screen and on a phone's.
TEST(MatchFlowTest, NoHintLiesOverTheWinScreensTitle) {
    for (eng::Vec2 screen : {eng::Vec2{1920, 1080}, eng::Vec2{844, 390}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        DuelFixture f;
        eng::Camera::SetScreenSize(screen);
        ASSERT_TRUE(f.StartMatch());
        f.HoldMonster();
        f.monster->ReceiveDamage(f.monster->maxHealth - 1);
        f.Frame();
        PopupMgr::I()->ShowPopup(kBossHint);
        f.monster->ReceiveDamage(1);
        ASSERT_TRUE(f.RunUntil([&] { return f.goName->ActiveSelf(); }, 1));
        const eng::Label* title = nullptr;
        const eng::Label* hint = nullptr;
        for (size_t i = 0; i < f.scene.ObjectCount(); ++i) {
            const eng::SceneObject* o = f.scene.ObjectAt(i);
            const eng::Label* l = o ? o->GetComponent<eng::Label>() : nullptr;
            if (!l || !o->ActiveInHierarchy()) continue;
            if (l->Text() == "听声辨招") title = l;
            if (l->Text() == kBossHint && l->Visible()) hint = l;
        }
        ASSERT_NE(title, nullptr);
        ASSERT_NE(hint, nullptr) << "the hint has faded already: the case is not made";
        eng::UiRect::Frame a, b;
        ASSERT_TRUE(eng::UiRect::FrameOf(title->Owner(), a));
        ASSERT_TRUE(eng::UiRect::FrameOf(hint->Owner(), b));
        const eng::Rect t = a.ToScreen(), h = b.ToScreen();
        const bool apart = t.y + t.height <= h.y || h.y + h.height <= t.y;
        EXPECT_TRUE(apart) << "title " << t.y << ".." << t.y + t.height << ", hint " << h.y << ".." << h.y + h.height;
    }
}

// Projectiles in flight when a match ends land normally: a strike that empties the monster
// after the hero's death runs the win after the loss; a monster strike after the win runs the
// loss after it. The fail screen and the start button then show together.
TEST(MatchFlowTest, CrossEndings) {
    for (bool lossFirst : {true, false}) {
        SCOPED_TRACE(lossFirst ? "win after loss" : "loss after win");
        DuelOptions o;
        o.settings.heroMaxHealth = 2;
        o.settings.monsterMaxHealth = 1;
        DuelFixture f(o);
        ASSERT_TRUE(f.StartMatch());
        f.HoldMonster();
        if (lossFirst) {
            f.MonsterDoes(State::attack);
            f.Frames(5);
            f.Tap(KeyCode::D);
        } else {
            f.Tap(KeyCode::D);
            f.Frames(5);
            f.MonsterDoes(State::attack);
        }
        ASSERT_TRUE(f.RunUntil([&] { return f.lands.size() == 2; }, 2));
        f.RunFor(0.5f);
        ASSERT_GE(f.states.size(), 2u);
        const GameState first = lossFirst ? GameState::GameOver : GameState::GameWin;
        const GameState last = lossFirst ? GameState::GameWin : GameState::GameOver;
        EXPECT_EQ(f.states[f.states.size() - 2].state, first);
        EXPECT_EQ(f.states.back().state, last);
        EXPECT_EQ(f.player->state, last);
        EXPECT_TRUE(f.goFail->ActiveSelf());
        EXPECT_TRUE(f.btnStart->Owner().ActiveSelf());
        EXPECT_TRUE(f.goName->ActiveSelf());
    }
}

// A pause shows on screen from the frame Space was pressed, in every state, with how to go
// on; it leaves the start button working, and goes away when the game runs again.
TEST(MatchFlowTest, APauseIsShownInEveryState) {
    DuelFixture f;
    f.Frame();
    eng::SceneObject* shown = f.scene.FindObject("pauseScreen");
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->ActiveInHierarchy());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "before the first match" : "during a match");
        f.Tap(KeyCode::Space);
        EXPECT_TRUE(shown->ActiveInHierarchy());
        const eng::SceneObject* text = f.scene.FindObject("hint");
        ASSERT_NE(text, nullptr);
        EXPECT_NE(text->GetComponent<eng::Label>()->Text().find("空格"), std::string::npos) << "says how to go on";
        if (round == 0) {
            f.btnStart->Click();  // the fade waits for the game, the button still takes the click
            f.RunFor(0.5f);
            EXPECT_TRUE(shown->ActiveInHierarchy());
        }
        f.Tap(KeyCode::Space);
        EXPECT_FALSE(shown->ActiveInHierarchy());
        if (round == 0) {
            ASSERT_TRUE(f.RunUntil([&] { return f.player->state == GameState::Playing; }, 2));
        }
    }
}

// Space pauses and resumes in every state. While paused the keys still work, the game clock,
// fades, dodges and flights stand still, and the real-time delays (launch, return to idle,
// the background's start) run on.
TEST(MatchFlowTest, PauseStopsGameTimeOnly) {
    DuelFixture f;
    f.Frame();
    f.Tap(KeyCode::Space);
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    f.btnStart->Click();
    f.RunFor(2);
    EXPECT_EQ(f.player->state, GameState::Start);
    EXPECT_EQ(f.startGroup->Alpha(), 1.0f);
    f.Tap(KeyCode::Space);
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    ASSERT_TRUE(f.RunUntil([&] { return f.player->state == GameState::Playing; }, 2));
    f.Tap(KeyCode::Space);  // paused on the match's first frames: the background still starts
    f.HoldMonster();
    f.RunFor(0.3f);
    EXPECT_TRUE(f.background->isMove);

    const float t0 = eng::Time::RealTime();
    const float g0 = eng::Time::GameTime();
    f.Tap(KeyCode::D);
    ASSERT_EQ(f.hero->state, State::attack);
    ASSERT_TRUE(f.RunUntil([&] { return !f.launches.empty(); }, 1));
    EXPECT_NEAR(f.launches[0].real - t0, 0.25f, 2 * f.runner.Dt());
    ASSERT_TRUE(f.RunUntil([&] { return f.hero->state == State::idle; }, 2));
    EXPECT_NEAR(eng::Time::RealTime() - t0, 1.0f, 2 * f.runner.Dt());
    f.RunFor(1);
    EXPECT_TRUE(f.lands.empty());
    EXPECT_EQ(eng::Time::GameTime(), g0);
    f.Tap(KeyCode::A);  // refused: the cool-down waits for game time
    EXPECT_EQ(f.hero->state, State::idle);

    f.Tap(KeyCode::Space);
    ASSERT_TRUE(f.RunUntil([&] { return !f.lands.empty(); }, 1));
    EXPECT_EQ(f.monster->health, f.monster->maxHealth - 1);
    ASSERT_TRUE(f.RunUntil([&] { return f.hero->CanCast(); }, 1));

    f.Tap(KeyCode::Space);
    f.Tap(KeyCode::A);
    ASSERT_EQ(f.hero->state, State::dodge);
    const Vec3 at = f.hero->GetTransform().Position();
    f.RunFor(2);
    EXPECT_EQ(f.hero->state, State::dodge);
    EXPECT_TRUE(Near(f.hero->GetTransform().Position(), at));
    f.Tap(KeyCode::Space);
    const float resumed = eng::Time::GameTime();
    ASSERT_TRUE(f.RunUntil([&] { return f.hero->state == State::idle; }, 2));
    EXPECT_NEAR(eng::Time::GameTime() - resumed, 0.8f, 2 * f.runner.Dt());
}

// Keys W, A, S, D and Escape act only while the match is played; the on-screen buttons reach
// the hero in every state.
TEST(MatchFlowTest, KeysOnlyWhilePlayingButtonsAlways) {
    struct Case {
        KeyCode key;
        eng::Button* DuelFixture::*button;
        State action;
    };
    const Case cases[] = {{KeyCode::W, &DuelFixture::btnW, State::arrow},
                          {KeyCode::A, &DuelFixture::btnA, State::dodge},
                          {KeyCode::D, &DuelFixture::btnD, State::attack}};
    const std::string downLine = "按下 S：执行向下动作";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(eng::KeyName(c.key)));
        DuelFixture f;
        f.Frame();
        f.Tap({c.key, KeyCode::S, KeyCode::Escape});
        EXPECT_TRUE(f.actions.empty());
        EXPECT_EQ(f.log.Count(eng::LogLevel::Info, downLine), 0);
        EXPECT_FALSE(eng::Application::QuitRequested());
        (f.*c.button)->Click();
        ASSERT_EQ(f.actions.size(), 1u);
        EXPECT_EQ(f.actions[0].action, c.action);

        ASSERT_TRUE(f.StartMatch());
        f.HoldMonster();
        f.RunUntil([&] { return f.hero->CanCast() && f.hero->state == State::idle; }, 3);
        f.Tap(c.key);
        ASSERT_EQ(f.actions.size(), 2u);
        EXPECT_EQ(f.actions[1].action, c.action);

        // After the loss the keys stop again; the buttons still work.
        f.hero->ReceiveDamage(100);
        ASSERT_EQ(f.player->state, GameState::GameOver);
        f.RunUntil([&] { return f.hero->CanCast(); }, 2);
        f.Tap(c.key);
        EXPECT_EQ(f.actions.size(), 2u);
        (f.*c.button)->Click();
        EXPECT_EQ(f.actions.size(), 3u);
    }
}

// Keys that went down in one frame run in the order W, A, S, D, Escape: the arrow takes the
// cool-down, so the dodge and the strike of the same frame are refused.
TEST(MatchFlowTest, KeysOfOneFrameRunInOrder) {
    DuelFixture f;
    ASSERT_TRUE(f.StartMatch());
    f.HoldMonster();
    f.Tap({KeyCode::D, KeyCode::Escape, KeyCode::S, KeyCode::A, KeyCode::W});
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0].action, State::arrow);
    EXPECT_EQ(f.log.Count(eng::LogLevel::Info, "按下 S：执行向下动作"), 1);
    EXPECT_TRUE(eng::Application::QuitRequested());
    eng::Application::ResetQuit();
}
