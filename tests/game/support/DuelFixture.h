#pragma once
// The game's own duel scene (loaded from its file by LoadDuel) for the game tests, run in a headless runner on a
// fixed step over the built content, with a record of what the match tells its observers and
// helpers that drive it: taps, the start of a match, a held or commanded monster, projectiles
// launched by hand. The handles below are read from the built scene.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Config/MonsterData.h"
#include "Scripts/Core/BackgroundScroller.h"
#include "Scripts/Core/Entity.h"
#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/Hero.h"
#include "Scripts/Core/HitEffect.h"
#include "Scripts/Core/Monster.h"
#include "Scripts/Core/ParabolaEffect.h"
#include "Scripts/Core/Player.h"
#include "Scripts/Core/ProgressBar.h"
#include "Scripts/Core/ProjectileFlight.h"
#include "Scripts/Core/StraightEffect.h"
#include "Scripts/Mgr/EntityMgr.h"
#include "app/DuelScene.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/Image.h"

namespace duel_test {

struct DuelOptions {
    float dt = 1.0f / 64.0f;  // a binary fraction keeps the clocks exact
    uint64_t seed = 7;
    DuelSceneSettings settings;  // the game's own values unless a test sets them
};

// What the match told its observers, with both clocks at that moment.
struct Noted {
    float real = 0;
    float game = 0;
    int seq = 0;  // order among all notes of the run
};
struct ActionNote : Noted {
    const Entity* who = nullptr;
    State action = State::idle;
};
struct FlightNote : Noted {
    ProjectileKind kind = ProjectileKind::Straight;
    const Entity* caster = nullptr;
    bool hit = false;
};
struct DamageNote : Noted {
    const Entity* who = nullptr;
    int amount = 0;
    int health = 0;
};
struct TextNote : Noted {
    std::string text;
};
struct CueNote : Noted {
    int index = 0;
};
struct StateNote : Noted {
    GameState state = GameState::Start;
};

class DuelFixture {
public:
    // The runner's engine owns the clocks, the generator, the roots and what they loaded, so
    // each fixture starts clean and leaves nothing behind.
    explicit DuelFixture(DuelOptions options = {}) : runner(options.dt), scene(runner.GetScene()) {
        eng::Random::Seed(options.seed);
        eng::Resources::AddRoot(std::filesystem::path(DUEL_BINARY_DIR) / "Resources");
        Listen();
        refs = LoadDuel(scene, options.settings);
        Find();
        scene.FinishLoading();
    }

    DuelFixture(const DuelFixture&) = delete;
    DuelFixture& operator=(const DuelFixture&) = delete;

    // ---- driving ----------------------------------------------------------------------------

    void Frame() { runner.Step(); }
    void Frames(int n) { runner.StepFrames(n); }
    // Frames until at least `seconds` of real time have passed.
    void RunFor(float seconds) { runner.RunFor(seconds); }
    template <class F>
    bool RunUntil(F done, float maxSeconds) {
        return runner.RunUntil(done, maxSeconds);
    }
    // Down and up before the same poll: down in the next frame, which runs here.
    void Tap(eng::KeyCode key) {
        eng::Input::Current().QueueKey(key, true);
        eng::Input::Current().QueueKey(key, false);
        Frame();
    }
    void Tap(std::initializer_list<eng::KeyCode> keys) {
        for (eng::KeyCode k : keys) {
            eng::Input::Current().QueueKey(k, true);
            eng::Input::Current().QueueKey(k, false);
        }
        Frame();
    }
    // Clicks the start button and runs until the fade has ended and the match is played.
    bool StartMatch() {
        if (eng::Time::FrameCount() == 0) Frame();  // the buttons are wired in the first frame
        btnStart->Click();
        return RunUntil([this] { return player->state == GameState::Playing; }, 3);
    }
    // Keeps the monster from choosing actions on its own.
    void HoldMonster() { monster->cooldownEnd = 1e9f; }
    // Lets the monster act now, through its own override (hint and cues included), and holds
    // it afterwards.
    void MonsterDoes(State action) {
        monster->cooldownEnd = eng::Time::GameTime();
        switch (action) {
            case State::arrow: monster->Arrow(); break;
            case State::attack: monster->Attack(); break;
            case State::dodge: monster->Dodge(); break;
            case State::idle: monster->Idle(); break;
        }
        HoldMonster();
    }
    // A hero projectile or monster projectile launched by hand from a template.
    template <class P>
    P& Launch(P& templ, Entity& caster) {
        P& p = scene.CloneComponent(templ);
        p.SetData(caster);
        return p;
    }

    // ---- reading ----------------------------------------------------------------------------

    eng::NullAudioDevice& Device() { return *eng::Audio::Current().NullDevice(); }
    // Plays of a clip, optionally only on the source of that object.
    int Plays(std::string_view clip, std::string_view source = {}) {
        int n = 0;
        for (const auto& p : Device().Plays())
            if (p.clip == clip && (source.empty() || p.source == source)) ++n;
        return n;
    }
    int ActionsOf(const Entity* who) const {
        int n = 0;
        for (const auto& a : actions)
            if (a.who == who) ++n;
        return n;
    }
    int CuePlays(int index) const {
        int n = 0;
        for (const auto& c : cues)
            if (c.index == index) ++n;
        return n;
    }
    size_t LiveCount(std::string_view name) const {
        size_t n = 0;
        for (size_t i = 0; i < scene.ObjectCount(); ++i)
            if (eng::SceneObject* o = scene.ObjectAt(i); o && o->Name() == name) ++n;
        return n;
    }
    std::vector<HitEffect*> HitEffects() const {
        std::vector<HitEffect*> out;
        for (size_t i = 0; i < scene.ObjectCount(); ++i)
            if (eng::SceneObject* o = scene.ObjectAt(i))
                if (HitEffect* h = o->GetComponent<HitEffect>()) out.push_back(h);
        return out;
    }
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        for (size_t i = 0; i < scene.ObjectCount(); ++i)
            if (eng::SceneObject* o = scene.ObjectAt(i))
                if (T* c = o->GetComponent<T>()) out.push_back(c);
        return out;
    }

    // ---- the scene --------------------------------------------------------------------------

    eng::HeadlessRunner runner;
    eng::Scene& scene;
    eng::LogCapture log;
    DuelSceneRefs refs;

    Player* player = nullptr;
    EntityMgr* entityMgr = nullptr;
    BackgroundScroller* background = nullptr;
    Hero* hero = nullptr;
    Monster* monster = nullptr;
    ProgressBar* heroBar = nullptr;
    ProgressBar* monsterBar = nullptr;
    eng::Button* btnStart = nullptr;
    eng::Button* btnW = nullptr;
    eng::Button* btnA = nullptr;
    eng::Button* btnD = nullptr;
    eng::Button* failButton = nullptr;  // the fail screen's own button
    eng::GroupAlpha* startGroup = nullptr;
    eng::SceneObject* goFail = nullptr;
    eng::SceneObject* goName = nullptr;
    eng::Transform* frog = nullptr;
    eng::Transform* cameraTransform = nullptr;
    std::vector<eng::ParticleEffect*> cueEffects;
    // Each combatant's projectile templates (the duel gives both the same ones) and the
    // hit-effect templates they carry.
    StraightEffect* heroSword = nullptr;
    ParabolaEffect* heroArrow = nullptr;
    StraightEffect* monsterSword = nullptr;
    ParabolaEffect* monsterArrow = nullptr;
    HitEffect* swordHit = nullptr;
    HitEffect* arrowHit = nullptr;

    // Observed notices, oldest first.
    std::vector<ActionNote> actions;
    std::vector<FlightNote> launches;
    std::vector<FlightNote> lands;
    std::vector<DamageNote> damages;
    std::vector<TextNote> popups;
    std::vector<TextNote> music;
    std::vector<CueNote> cues;
    std::vector<StateNote> states;
    std::vector<Noted> bossPhases;

private:
    Noted Now() { return {eng::Time::RealTime(), eng::Time::GameTime(), ++seq_}; }

    void Listen() {
        heard_.push_back(GameEvents::Current().actionStarted.Connect([this](const Entity& e, State s) {
            ActionNote n;
            static_cast<Noted&>(n) = Now();
            n.who = &e;
            n.action = s;
            actions.push_back(n);
        }));
        heard_.push_back(GameEvents::Current().launched.Connect([this](ProjectileKind k, const Entity& c) {
            FlightNote n;
            static_cast<Noted&>(n) = Now();
            n.kind = k;
            n.caster = &c;
            launches.push_back(n);
        }));
        heard_.push_back(GameEvents::Current().landed.Connect([this](ProjectileKind k, const Entity& c, bool hit) {
            FlightNote n;
            static_cast<Noted&>(n) = Now();
            n.kind = k;
            n.caster = &c;
            n.hit = hit;
            lands.push_back(n);
        }));
        heard_.push_back(GameEvents::Current().damaged.Connect([this](const Entity& e, int amount, int health) {
            DamageNote n;
            static_cast<Noted&>(n) = Now();
            n.who = &e;
            n.amount = amount;
            n.health = health;
            damages.push_back(n);
        }));
        heard_.push_back(GameEvents::Current().popupShown.Connect([this](std::string_view text) {
            TextNote n;
            static_cast<Noted&>(n) = Now();
            n.text = std::string(text);
            popups.push_back(n);
        }));
        heard_.push_back(GameEvents::Current().musicStarted.Connect([this](std::string_view name) {
            TextNote n;
            static_cast<Noted&>(n) = Now();
            n.text = std::string(name);
            music.push_back(n);
        }));
        heard_.push_back(GameEvents::Current().cuePlayed.Connect([this](int index) {
            CueNote n;
            static_cast<Noted&>(n) = Now();
            n.index = index;
            cues.push_back(n);
        }));
        heard_.push_back(GameEvents::Current().stateChanged.Connect([this](GameState s) {
            StateNote n;
            static_cast<Noted&>(n) = Now();
            n.state = s;
            states.push_back(n);
        }));
        heard_.push_back(GameEvents::Current().bossPhase.Connect([this] { bossPhases.push_back(Now()); }));
    }

    // The handles the tests use, from the built scene's own fields.
    void Find() {
        player = refs.player;
        hero = refs.hero;
        monster = refs.monster;
        heroBar = refs.heroBar;
        monsterBar = refs.monsterBar;
        btnStart = refs.btnStart;
        btnW = refs.btnW;
        btnA = refs.btnA;
        btnD = refs.btnD;
        failButton = refs.btnRestart;
        cameraTransform = &refs.camera->GetTransform();
        entityMgr = scene.FindFirst<EntityMgr>();
        background = scene.FindFirst<BackgroundScroller>();
        startGroup = btnStart->Owner().GetComponent<eng::GroupAlpha>();
        goFail = player->goFail.Get();
        goName = player->goName.Get();
        frog = player->frog.Get();
        for (const auto& cue : player->particles) cueEffects.push_back(cue.Get());
        heroSword = hero->straightEffect.Get();
        heroArrow = hero->parabolaEffect.Get();
        monsterSword = monster->straightEffect.Get();
        monsterArrow = monster->parabolaEffect.Get();
        swordHit = heroSword->hitEffect.Get();
        arrowHit = heroArrow->hitEffect.Get();
    }

    int seq_ = 0;
    std::vector<eng::Connection> heard_;
};

}  // namespace duel_test
