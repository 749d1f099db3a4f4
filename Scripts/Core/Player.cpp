/*
 * Runs the match and turns buttons and keys into EntityMgr calls. FirstFrame wires the buttons;
 * StartGame fades the start group out and only then starts the entities and sets Playing, the one
 * state in which Step reads the action keys. Monster damage leads to BoosPlus and monster death to
 * WinGame. Both move the frog, so they and StartGame cancel its running tween first. State changes
 * go through SetState, which also tells the observer.
 */
#include "Scripts/Core/Player.h"

#include "Scripts/Core/BackgroundScroller.h"
#include "Scripts/Core/Entity.h"
#include "Scripts/Core/GameEvents.h"
#include "Scripts/Mgr/EntityMgr.h"
#include "Scripts/Mgr/SoundMgr.h"
#include "Scripts/Tool/MyExtensions.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fields/DeclareFields.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/UiTweens.h"

namespace {

constexpr float kStartFade = 1.0f;        // seconds, game time
constexpr float kScrollDelay = 0.25f;     // seconds, real time
constexpr float kFrogMove = 2.5f;         // seconds, game time
constexpr float kBossPause = 1.25f;       // the monster's breath at the boss phase
const eng::Vec3 kFrogAway{50, 0, 0};
const eng::Vec3 kFrogNear{10, 0, 0};

eng::GroupAlpha& StartGroup(const eng::Button& btnStart) {
    return *btnStart.Owner().GetComponent<eng::GroupAlpha>();
}

// The hero is entry 0 of the entity list; `at` throws when the list is empty, so the entities must
// be registered before a match is started.
Entity& TheHero() { return *EntityMgr::I()->entities.at(0); }
Entity& TheMonster() { return *EntityMgr::I()->monster; }

}  // namespace

// The new state is stored before the notice goes out, so an observer that reads `state` already
// sees it. An empty notice means nobody listens.
void Player::SetState(GameState s) {
    state = s;
    if (auto& notice = GameEvents::Current().stateChanged) notice(state);
}

void Player::FirstFrame() {
    SetState(GameState::Start);
    SoundManager::I()->Initialize();  // every sound needs the loaded clips
    MyExtensions::SetListener(btnStart->onClick, [this] { StartGame(); }, this);
    MyExtensions::SetListener(btnW->onClick, [this] { MoveUp(); }, this);
    MyExtensions::SetListener(btnA->onClick, [this] { MoveLeft(); }, this);
    MyExtensions::SetListener(btnD->onClick, [this] { MoveRight(); }, this);
    SoundManager::I()->PlayMusic("bgm_zhandou");
    MyExtensions::SetListener(goFail->GetComponent<eng::Button>()->onClick, [this] { StartGame(); }, this);
}

void Player::Step() {
    // Pause works in every state; launch and idle delays keep counting on real time.
    if (eng::Input::GetKeyDown(eng::KeyCode::Space)) {
        isPaused = !isPaused;
        eng::Time::SetTimeScale(isPaused ? 0.0f : 1.0f);
    }
    if (state != GameState::Playing) return;
    if (eng::Input::GetKeyDown(eng::KeyCode::W)) MoveUp();
    if (eng::Input::GetKeyDown(eng::KeyCode::A)) MoveLeft();
    if (eng::Input::GetKeyDown(eng::KeyCode::S)) MoveDown();
    if (eng::Input::GetKeyDown(eng::KeyCode::D)) MoveRight();
    // Escape quits only during a match, because the state test above returns first in the other
    // states.
    if (eng::Input::GetKeyDown(eng::KeyCode::Escape)) eng::Application::Quit();
}

// Both the start button and the fail screen's button lead here, so it clears what either ending
// leaves behind: the fail screen, goName, the boss flag, the monster's tint and the frog's
// position.
void Player::StartGame() {
    goFail->SetActive(false);
    goName->SetActive(false);
    isPlus = false;
    eng::GroupAlpha& group = StartGroup(*btnStart);
    group.SetAlpha(1);
    SoundManager::I()->PlayEffect(TheHero().audioSource.Get(), "Start");
    // A frog move still running from the last match would carry it off again.
    eng::Tweens::KillTarget(*frog);
    frog->SetPosition(kFrogAway);
    TheMonster().sprite->color = eng::Color::White();  // undoes the boss-phase red
    // The state keeps its old value until the fade ends: no monster action, no keys.
    eng::UiTweens::Fade(group, 0.0f, kStartFade)
        .OnDone(*this, [this] {
            btnStart->Owner().SetActive(false);
            // The entities start before the state turns to Playing, so neither the state observer
            // nor Monster::Step meets a match whose entities have not been started.
            EntityMgr::I()->StartGame();
            SoundManager::I()->PlayMusic("bgm_zhandou_1");
            SetState(GameState::Playing);
            // This delay runs on real time, so a pause does not hold it. The closure captures
            // nothing and looks the scroller up when it fires.
            eng::Tweens::DelayedCallUnbound(kScrollDelay, [] { BackgroundScroller::I()->StartMove(); });
        });
}

void Player::MoveUp() { EntityMgr::I()->ArrowAttack(); }

void Player::MoveLeft() { EntityMgr::I()->Dodge(); }

void Player::MoveRight() { EntityMgr::I()->Attack(); }

void Player::MoveDown() { eng::Log::Info("按下 S：执行向下动作"); }

void Player::Shake() {
    eng::Camera* camera = eng::Camera::Main();
    if (!camera) return;
    eng::Tweens::ShakePosition(camera->GetTransform(), 0.2f, 0.3f, 10, 90, false, true);
}

// The flag is set before the rest because Monster::ReceiveDamage calls this on each hit at or
// below half health; a repeat would restart the music, the frog's move and the monster's pause.
void Player::BoosPlus() {
    if (isPlus) return;
    isPlus = true;
    SoundManager::I()->PlayMusic("bgm_zhandou_2");
    eng::Tweens::KillTarget(*frog);
    // StartGame put the frog at x = 50, so a first approach to x = 10 covers 40 units in 2.5 s, 16
    // per second on average.
    eng::Tweens::Move(*frog, kFrogNear, kFrogMove);
    Entity& monster = TheMonster();
    monster.sprite->color = eng::Color::Red();
    monster.animator->Play("Idle");
    // Monster::Step acts only once game time has passed this value: a phase that begins at 20 s
    // holds the next action back until after 21.25 s.
    monster.cooldownEnd = eng::Time::GameTime() + kBossPause;
    SoundManager::I()->PlayEffect(monster.audioSource.Get(), "Monster_Plus");
    if (auto& notice = GameEvents::Current().bossPhase) notice();
}

// Leaving Playing first stops the monster's choices and the action keys. Only the monster's
// animator is frozen, not the time scale, so the hero's death animation can still run.
void Player::EndGame() {
    SetState(GameState::GameOver);
    goFail->SetActive(true);
    TheHero().animator->Play("Death");
    TheMonster().animator->speed = 0;  // frozen in its current pose
    BackgroundScroller::I()->StopMove();
}

void Player::WinGame() {
    SetState(GameState::GameWin);
    eng::Tweens::KillTarget(*frog);
    eng::Tweens::Move(*frog, kFrogAway, kFrogMove);
    SoundManager::I()->PlayEffect(TheMonster().audioSource.Get(), "Monster_Death");
    BackgroundScroller::I()->StopMove();
    // The start fade left the group at alpha 0, so it must go back to 1 or the reactivated button
    // would be invisible. The delay is bound to this object, whose members the closure uses.
    eng::Tweens::DelayedCall(*this, kScrollDelay, [this] {
        btnStart->Owner().SetActive(true);
        StartGroup(*btnStart).SetAlpha(1);
        goName->SetActive(true);
    });
}

// A bad index or an empty slot is ignored, and the observer is not told either. With five effects,
// 0 to 4 are valid; -1 and 5 do nothing.
void Player::PlayCue(int index) {
    if (index < 0 || static_cast<size_t>(index) >= particles.size() || !particles[index]) return;
    particles[index]->Play();
    if (auto& notice = GameEvents::Current().cuePlayed) notice(index);
}

void Player::DeclareFields(eng::FieldList<Player>& f) {
    f.Add("guideIndex", &Player::guideIndex);
    f.Add("btnStart", &Player::btnStart).Required();
    f.Add("btnW", &Player::btnW).Required();
    f.Add("btnA", &Player::btnA).Required();
    f.Add("btnD", &Player::btnD).Required();
    f.Add("state", &Player::state);
    f.Add("frog", &Player::frog).Required();
    f.Add("particles", &Player::particles).Required(5);
    f.Add("goName", &Player::goName).Required();
    f.Add("goFail", &Player::goFail).Required();
}
