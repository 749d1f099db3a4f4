#pragma once
// A small real duel scene for the game tests, built from code the way the game's scene is set
// up: the managers, the hero and the monster naming each other as target with their five
// points, audio sources, sprites, animation controllers, projectile templates carrying their
// hit-effect templates, the two bars, the buttons, the five cue effects, the fail screen with
// its button, goName, frog and the music source on the main camera. It runs in a headless
// runner on a fixed step and records what the match tells its observers.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Config/MonsterData.h"
#include "Scripts/Core/BackgroundScroller.h"
#include "Scripts/Core/DamagePopup.h"
#include "Scripts/Core/DamagePopupPool.h"
#include "Scripts/Core/Entity.h"
#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/Hero.h"
#include "Scripts/Core/HitEffect.h"
#include "Scripts/Core/Monster.h"
#include "Scripts/Core/ParabolaEffect.h"
#include "Scripts/Core/Player.h"
#include "Scripts/Core/PopupMessageUI.h"
#include "Scripts/Core/ProgressBar.h"
#include "Scripts/Core/StraightEffect.h"
#include "Scripts/Mgr/BarrierMgr.h"
#include "Scripts/Mgr/CombatMgr.h"
#include "Scripts/Mgr/EffectMgr.h"
#include "Scripts/Mgr/EntityMgr.h"
#include "Scripts/Mgr/PopupMgr.h"
#include "Scripts/Mgr/SoundMgr.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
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
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace duel_test {

struct DuelOptions {
    float dt = 1.0f / 64.0f;  // a binary fraction keeps the clocks exact
    uint64_t seed = 7;
    int heroHealth = 10;
    int monsterHealth = 10;
    int heroId = 1;
    int monsterId = 1;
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
    explicit DuelFixture(DuelOptions options = {}) : runner(options.dt), scene(runner.GetScene()) {
        eng::Random::Seed(options.seed);
        eng::Application::ResetQuit();
        savedRoots_ = eng::Resources::Roots();
        eng::Resources::ClearRoots();
        eng::Resources::AddRoot(std::filesystem::path(DUEL_BINARY_DIR) / "Resources");
        MonsterData::ResetCacheForTests();  // records of this root, not of an earlier test's
        Listen();
        Build(options);
        scene.FinishLoading();
    }

    ~DuelFixture() {
        GameEvents::Clear();
        eng::Time::SetTimeScale(1);
        eng::Resources::ClearRoots();
        for (auto& r : savedRoots_) eng::Resources::AddRoot(r);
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

    eng::NullAudioDevice& Device() { return *eng::Audio::Get().NullDevice(); }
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

    Player* player = nullptr;
    EntityMgr* entityMgr = nullptr;
    SoundManager* sound = nullptr;
    PopupMgr* popupMgr = nullptr;
    DamagePopupPool* damagePool = nullptr;
    BackgroundScroller* background = nullptr;
    EffectMgr* effectMgr = nullptr;
    Hero* hero = nullptr;
    Monster* monster = nullptr;
    ProgressBar* heroBar = nullptr;
    ProgressBar* monsterBar = nullptr;
    eng::Button* btnStart = nullptr;
    eng::Button* btnW = nullptr;
    eng::Button* btnA = nullptr;
    eng::Button* btnD = nullptr;
    eng::Button* failButton = nullptr;
    eng::GroupAlpha* startGroup = nullptr;
    eng::SceneObject* goFail = nullptr;
    eng::SceneObject* goName = nullptr;
    eng::Transform* frog = nullptr;
    eng::Transform* cameraTransform = nullptr;
    std::vector<eng::ParticleEffect*> cueEffects;
    // Templates: each combatant has its own projectile templates; both strikes share one
    // hit-effect template and both arrows another.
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
        GameEvents::Clear();
        GameEvents::actionStarted.Add([this](const Entity& e, State s) {
            ActionNote n;
            static_cast<Noted&>(n) = Now();
            n.who = &e;
            n.action = s;
            actions.push_back(n);
        });
        GameEvents::launched.Add([this](ProjectileKind k, const Entity& c) {
            FlightNote n;
            static_cast<Noted&>(n) = Now();
            n.kind = k;
            n.caster = &c;
            launches.push_back(n);
        });
        GameEvents::landed.Add([this](ProjectileKind k, const Entity& c, bool hit) {
            FlightNote n;
            static_cast<Noted&>(n) = Now();
            n.kind = k;
            n.caster = &c;
            n.hit = hit;
            lands.push_back(n);
        });
        GameEvents::damaged.Add([this](const Entity& e, int amount, int health) {
            DamageNote n;
            static_cast<Noted&>(n) = Now();
            n.who = &e;
            n.amount = amount;
            n.health = health;
            damages.push_back(n);
        });
        GameEvents::popupShown.Add([this](std::string_view text) {
            TextNote n;
            static_cast<Noted&>(n) = Now();
            n.text = std::string(text);
            popups.push_back(n);
        });
        GameEvents::musicStarted.Add([this](std::string_view name) {
            TextNote n;
            static_cast<Noted&>(n) = Now();
            n.text = std::string(name);
            music.push_back(n);
        });
        GameEvents::cuePlayed.Add([this](int index) {
            CueNote n;
            static_cast<Noted&>(n) = Now();
            n.index = index;
            cues.push_back(n);
        });
        GameEvents::stateChanged.Add([this](GameState s) {
            StateNote n;
            static_cast<Noted&>(n) = Now();
            n.state = s;
            states.push_back(n);
        });
        GameEvents::bossPhase.Add([this] { bossPhases.push_back(Now()); });
    }

    static std::shared_ptr<eng::Sprite> Square(const char* name, float pixels) {
        eng::SpriteDef def;
        def.name = name;
        def.texture = name;
        def.rect = eng::Rect{0, 0, pixels, pixels};
        def.pixelsPerUnit = 100;
        return eng::Sprite::Create(def);
    }

    eng::Transform& Point(const char* name, eng::Vec3 at, eng::Transform* parent = nullptr) {
        eng::SceneObject& o = scene.CreateObject(name, parent);
        o.GetTransform().SetPosition(at);
        return o.GetTransform();
    }

    // A combatant at `x`, facing the other at `-x`; `side` is +1 on the right, -1 on the left.
    template <class C>
    C& MakeCombatant(const char* name, EntityType type, int id, int health, float side, const char* controller) {
        eng::SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition({4 * side, 0, 0});
        C& c = o.AddComponent<C>();
        c.id = id;
        c.entityType = type;
        c.health = health;
        c.maxHealth = health;
        c.audioSource = o.AddComponent<eng::AudioSource>();
        eng::AnimationController& anim = o.AddComponent<eng::AnimationController>();
        anim.LoadStates(controller);
        c.animator = anim;
        eng::SceneObject& body = scene.CreateObject("body", &o.GetTransform());
        eng::SpriteRenderer& sr = body.AddComponent<eng::SpriteRenderer>();
        sr.sprite = Square(name, 150);
        c.sprite = sr;
        c.effectMount = Point("effectMount", {3.5f * side, 1, 0}, &o.GetTransform());
        // Where its own attacks land: at the opponent.
        c.attackPoint = Point("attackPoint", {-3.5f * side, 1, 0});
        c.arrowPoint = Point("arrowPoint", {-3.5f * side, 0.5f, 0});
        c.dodgePoint = Point("dodgePoint", {6 * side, 0, 0});
        c.startPoint = Point("startPoint", {4 * side, 0, 0});
        return c;
    }

    HitEffect& MakeHitTemplate(const char* name) {
        eng::SceneObject& t = scene.CreateTemplate(name);
        HitEffect& h = t.AddComponent<HitEffect>();
        eng::ParticleEffect& p = t.AddComponent<eng::ParticleEffect>();
        p.playOnWake = true;
        return h;
    }

    template <class P>
    P& MakeProjectileTemplate(const char* name, HitEffect& hit) {
        eng::SceneObject& t = scene.CreateTemplate(name);
        P& p = t.AddComponent<P>();
        p.hitEffect = hit;
        eng::SceneObject& look = scene.CreateObject("look", &t.GetTransform());
        look.AddComponent<eng::SpriteRenderer>().sprite = Square(name, 40);
        return p;
    }

    eng::Button& MakeButton(const char* name, eng::Transform& parent) {
        eng::SceneObject& o = scene.CreateObject(name, &parent);
        o.AddComponent<eng::Image>();
        return o.AddComponent<eng::Button>();
    }

    ProgressBar& MakeBar(const char* name, eng::Transform& parent) {
        eng::SceneObject& o = scene.CreateObject(name, &parent);
        ProgressBar& bar = o.AddComponent<ProgressBar>();
        eng::SceneObject& fill = scene.CreateObject("fill", &o.GetTransform());
        bar.image = fill.AddComponent<eng::Image>();
        eng::SceneObject& text = scene.CreateObject("text", &o.GetTransform());
        bar.textBar = text.AddComponent<eng::Label>();
        return bar;
    }

    void Build(const DuelOptions& options) {
        // Camera with the music source.
        eng::SceneObject& cam = scene.CreateObject(eng::Camera::kMainName);
        cam.GetTransform().SetPosition({0, 0, -10});
        cam.AddComponent<eng::Camera>();
        cam.AddComponent<eng::AudioSource>();
        cameraTransform = &cam.GetTransform();

        // Managers.
        player = &scene.CreateObject("Player").AddComponent<Player>();
        entityMgr = &scene.CreateObject("EntityMgr").AddComponent<EntityMgr>();
        scene.CreateObject("CombatMgr").AddComponent<CombatMgr>();
        scene.CreateObject("BarrierMgr").AddComponent<BarrierMgr>().material = eng::Material::Create("Shadow", "sprite-lit");
        sound = &scene.CreateObject("SoundManager").AddComponent<SoundManager>();
        effectMgr = &scene.CreateObject("EffectMgr").AddComponent<EffectMgr>();

        // Combatants and their templates.
        swordHit = &MakeHitTemplate("sword_1_hit");
        arrowHit = &MakeHitTemplate("arrow_1_hit");
        heroSword = &MakeProjectileTemplate<StraightEffect>("sword_1", *swordHit);
        heroArrow = &MakeProjectileTemplate<ParabolaEffect>("arrow_1", *arrowHit);
        monsterSword = &MakeProjectileTemplate<StraightEffect>("monster_sword", *swordHit);
        monsterArrow = &MakeProjectileTemplate<ParabolaEffect>("monster_arrow", *arrowHit);
        effectMgr->arrow_1 = heroArrow->Owner();
        effectMgr->sword_1 = heroSword->Owner();
        effectMgr->arrow_1_hit = arrowHit->Owner();
        effectMgr->sword_1_hit = swordHit->Owner();

        hero = &MakeCombatant<Hero>("Hero", EntityType::Hero, options.heroId, options.heroHealth, -1,
                                    "Animations/Controllers/Hero.json");
        monster = &MakeCombatant<Monster>("Monster", EntityType::Monster, options.monsterId, options.monsterHealth, 1,
                                          "Animations/Controllers/Monster.json");
        hero->target = *monster;
        monster->target = *hero;
        hero->straightEffect = *heroSword;
        hero->parabolaEffect = *heroArrow;
        monster->straightEffect = *monsterSword;
        monster->parabolaEffect = *monsterArrow;
        entityMgr->entities.push_back(*hero);
        entityMgr->monster = *monster;

        // User interface.
        eng::SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<eng::Canvas>();
        eng::Transform& ui = canvas.GetTransform();
        btnStart = &MakeButton("btnStart", ui);
        startGroup = &btnStart->Owner().AddComponent<eng::GroupAlpha>();
        btnW = &MakeButton("btnW", ui);
        btnA = &MakeButton("btnA", ui);
        btnD = &MakeButton("btnD", ui);
        goFail = &scene.CreateObject("goFail", &ui);
        goFail->AddComponent<eng::Image>();
        failButton = &goFail->AddComponent<eng::Button>();
        goFail->SetActive(false);
        goName = &scene.CreateObject("goName", &ui);
        goName->AddComponent<eng::Label>().SetText("duel");
        heroBar = &MakeBar("heroBar", ui);
        monsterBar = &MakeBar("monsterBar", ui);
        entityMgr->heroBar = *heroBar;
        entityMgr->monsterBar = *monsterBar;

        player->btnStart = *btnStart;
        player->btnW = *btnW;
        player->btnA = *btnA;
        player->btnD = *btnD;
        player->goFail = *goFail;
        player->goName = *goName;
        frog = &Point("frog", {50, 0, 0});
        player->frog = *frog;
        for (int i = 0; i < 5; ++i) {
            eng::SceneObject& cue = scene.CreateObject("cue" + std::to_string(i));
            eng::ParticleEffect& p = cue.AddComponent<eng::ParticleEffect>();
            cueEffects.push_back(&p);
            player->particles.push_back(p);
        }

        // Message popups: one template with a fading group and a label.
        eng::SceneObject& popupRoot = scene.CreateObject("PopupMgr", &ui);
        popupMgr = &popupRoot.AddComponent<PopupMgr>();
        eng::SceneObject& popupTemplate = scene.CreateTemplate("popupMessage");
        PopupMessageUI& message = popupTemplate.AddComponent<PopupMessageUI>();
        message.canvasGroup = popupTemplate.AddComponent<eng::GroupAlpha>();
        message.text = scene.CreateObject("text", &popupTemplate.GetTransform()).AddComponent<eng::Label>();
        popupMgr->popupPrefab = popupTemplate;

        // Floating combat text: a template of the physical kind, which every damage uses.
        eng::SceneObject& poolRoot = scene.CreateObject("DamagePopupPool");
        damagePool = &poolRoot.AddComponent<DamagePopupPool>();
        eng::SceneObject& popTemplate = scene.CreateTemplate("damagePopup");
        DamagePopup& pop = popTemplate.AddComponent<DamagePopup>();
        pop.damageTextType = DamageTextType::物理;
        pop.text = scene.CreateObject("text", &popTemplate.GetTransform()).AddComponent<eng::Label>();
        damagePool->damagePopupList.push_back(pop);

        // The scrolling background: two tiles side by side.
        eng::SceneObject& bgRoot = scene.CreateObject("BackgroundScroller");
        background = &bgRoot.AddComponent<BackgroundScroller>();
        for (int i = 0; i < 2; ++i) {
            eng::SceneObject& tile = scene.CreateObject("bg" + std::to_string(i), &bgRoot.GetTransform());
            tile.GetTransform().SetPosition({20.0f * static_cast<float>(i), 0, 5});
            tile.AddComponent<eng::SpriteRenderer>().sprite = Square("bg", 2000);
            background->backgrounds.push_back(tile.GetTransform());
        }
    }

    std::vector<std::filesystem::path> savedRoots_;
    int seq_ = 0;
};

}  // namespace duel_test
