#include "app/DuelScene.h"

#include <string>

#include "Scripts/Core/BackgroundScroller.h"
#include "Scripts/Core/Entity.h"
#include "Scripts/Core/Hero.h"
#include "Scripts/Core/HitEffect.h"
#include "Scripts/Core/Monster.h"
#include "Scripts/Core/ParabolaEffect.h"
#include "Scripts/Core/Player.h"
#include "Scripts/Core/StraightEffect.h"
#include "Scripts/Mgr/BarrierMgr.h"
#include "Scripts/Mgr/CameraMgr.h"
#include "Scripts/Mgr/CombatMgr.h"
#include "Scripts/Mgr/EffectMgr.h"
#include "Scripts/Mgr/EntityMgr.h"
#include "Scripts/Mgr/SoundMgr.h"
#include "app/DuelContent.h"
#include "app/DuelSprites.h"
#include "engine/scene/ContentLibrary.h"
#include "app/DuelUi.h"
#include "Scripts/Core/ProgressBar.h"
#include "engine/anim/AnimationController.h"
#include "engine/ui/Button.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"

using eng::Color;
using eng::SceneObject;
using eng::Transform;
using eng::Vec3;

namespace {

// Stage layout, world units: the hero stands left, the monster right, the camera looks along +z.
constexpr Vec3 kHeroAt{-4.0f, -1.2f, 0};
constexpr Vec3 kMonsterAt{4.0f, -1.2f, 0};
constexpr float kGroundY = -2.2f;

SceneObject& Child(eng::Scene& scene, const char* name, Transform& parent, Vec3 localPos = {}) {
    SceneObject& o = scene.CreateObject(name, &parent);
    o.GetTransform().SetLocalPosition(localPos);
    return o;
}

eng::SpriteRenderer& AddSprite(SceneObject& o, const char* sprite, const char* layer, int order,
                               Color color = Color::White()) {
    auto& r = o.AddComponent<eng::SpriteRenderer>();
    r.sprite = DuelSprites::Get(sprite);
    r.SetSortingLayerByName(layer);
    r.sortingOrder = order;
    r.color = color;
    return r;
}

eng::ParticleEffect& AddBurst(SceneObject& o, Color from, Color to, int count, float speed, float life) {
    auto& p = o.AddComponent<eng::ParticleEffect>();
    p.mode = eng::EmitMode::Burst;
    p.count = count;
    p.startSpeed = speed;
    p.speedJitter = 0.4f;
    p.lifetime = life;
    p.lifetimeJitter = 0.3f;
    p.startColor = from;
    p.endColor = to;
    p.startSize = 0.25f;
    p.endSize = 0.05f;
    p.capacity = count;
    return p;
}

// A projectile template: its flight component, a sprite with a short trail, and a hit-effect
// template of its own.
template <class Flight>
Flight& MakeProjectile(eng::Scene& scene, const char* name, const char* sprite, Color spark) {
    SceneObject& hit = scene.CreateTemplate(std::string(name) + "_hit");
    auto& hitEffect = hit.AddComponent<HitEffect>();
    AddSprite(hit, "spark", "Effects", 5, spark);
    auto& burst = AddBurst(hit, spark, spark.WithAlpha(0), 16, 3.0f, 0.45f);
    burst.playOnWake = true;

    SceneObject& t = scene.CreateTemplate(name);
    auto& flight = t.AddComponent<Flight>();
    flight.hitEffect = &hitEffect;
    AddSprite(t, sprite, "Effects", 4);
    auto& trail = t.AddComponent<eng::ParticleEffect>();
    trail.mode = eng::EmitMode::Stream;
    trail.count = 12;
    trail.duration = 0.5f;
    trail.lifetime = 0.2f;
    trail.startSpeed = 0.2f;
    trail.startColor = spark.WithAlpha(0.8f);
    trail.endColor = spark.WithAlpha(0);
    trail.startSize = 0.15f;
    trail.endSize = 0.02f;
    trail.capacity = 16;
    trail.playOnWake = true;
    return flight;
}

// A combatant with its body (sprite), points, audio source and animation controller. The
// landing points sit at the opponent; the dodge and start points stay on the stage, outside
// the combatant, so they do not move with it.
template <class Kind>
Kind& MakeCombatant(eng::Scene& scene, Transform& stage, const char* name, Vec3 at, float facing,
                    const char* sprite, int maxHealth, int id, EntityType type) {
    SceneObject& o = scene.CreateObject(name);
    o.GetTransform().SetPosition(at);
    o.SetLayer(eng::Layers::NameToLayer("Entities"));
    SceneObject& body = Child(scene, "body", o.GetTransform());
    auto& bodySprite = AddSprite(body, sprite, "Entities", 2);
    bodySprite.flipX = facing < 0;
    SceneObject& shadow = Child(scene, "shadow", o.GetTransform(), {0, kGroundY - at.y + 0.05f, 0.1f});
    AddSprite(shadow, "shadow", "Entities", 1, Color(0, 0, 0, 0.35f));
    SceneObject& mount = Child(scene, "effectMount", o.GetTransform(), {0.6f * facing, 0.9f, -0.1f});

    auto& c = o.AddComponent<Kind>();
    c.id = id;
    c.entityType = type;
    c.maxHealth = maxHealth;
    c.health = maxHealth;
    c.effectMount = &mount.GetTransform();
    c.sprite = &bodySprite;
    c.audioSource = &o.AddComponent<eng::AudioSource>();
    auto& anim = o.AddComponent<eng::AnimationController>();
    anim.SetController(type == EntityType::Hero ? "Hero" : "Monster");
    c.animator = &anim;

    std::string n(name);
    SceneObject& start = Child(scene, (n + "Start").c_str(), stage, at);
    SceneObject& dodge = Child(scene, (n + "Dodge").c_str(), stage, at + Vec3{-1.6f * facing, 0.3f, 0});
    c.startPoint = &start.GetTransform();
    c.dodgePoint = &dodge.GetTransform();
    return c;
}

}  // namespace

DuelSceneRefs BuildDuelScene(eng::Scene& scene, const DuelSceneSettings& settings) {
    SetUpDuelContent();

    DuelSceneRefs refs;

    // Camera: the music source, the follow manager and its fade trigger.
    SceneObject& cam = scene.CreateObject(eng::Camera::kMainName);
    cam.GetTransform().SetPosition({0, 0, -10});
    auto& camera = cam.AddComponent<eng::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 5.4f;
    camera.backgroundColor = Color(0.52f, 0.74f, 0.86f, 1);
    auto& music = cam.AddComponent<eng::AudioSource>();
    music.loop = true;
    music.volume = 0.6f;
    auto& camMgr = cam.AddComponent<CameraMgr>();
    camMgr.mainCamera = &camera;
    auto& trigger = cam.AddComponent<eng::BoxCollider>();
    trigger.isTrigger = true;
    trigger.center = {0, -1, 10};
    trigger.size = {4, 4, 2};
    refs.camera = &camera;

    // Managers.
    SceneObject& managers = scene.CreateObject("Managers");
    auto& player = managers.AddComponent<Player>();
    auto& entityMgr = managers.AddComponent<EntityMgr>();
    managers.AddComponent<CombatMgr>();
    auto& barrier = managers.AddComponent<BarrierMgr>();
    barrier.material = eng::ContentLibrary<eng::Material>::Find("SpriteShadow");
    auto& effects = managers.AddComponent<EffectMgr>();
    managers.AddComponent<SoundManager>();
    refs.player = &player;

    // Background: three tiles of equal width, laid out by the scroller when play begins.
    SceneObject& bgRoot = scene.CreateObject("Backgrounds");
    auto& scroller = bgRoot.AddComponent<BackgroundScroller>();
    for (int i = 0; i < 3; ++i) {
        SceneObject& tile = Child(scene, ("bg_" + std::to_string(i)).c_str(), bgRoot.GetTransform(), {20.0f * i, 0, 0});
        AddSprite(tile, "bg_tile", "Background", 0);
        // The ground scrolls with its tile; its top edge is where the combatants stand.
        SceneObject& ground = Child(scene, "ground", tile.GetTransform(), {0, kGroundY - 2.0f, 0});
        AddSprite(ground, "ground", "Background", 1);
        scroller.backgrounds.emplace_back(&tile.GetTransform());
    }

    // The stage holds the points that do not move with the combatants.
    SceneObject& stage = scene.CreateObject("Stage");
    Transform& st = stage.GetTransform();

    auto& sword = MakeProjectile<StraightEffect>(scene, "sword_1", "sword", Color(1.0f, 0.85f, 0.4f, 1));
    auto& arrow = MakeProjectile<ParabolaEffect>(scene, "arrow_1", "arrow", Color(0.6f, 0.9f, 1.0f, 1));
    effects.sword_1 = &sword.Owner();
    effects.arrow_1 = &arrow.Owner();
    effects.sword_1_hit = &sword.hitEffect->Owner();
    effects.arrow_1_hit = &arrow.hitEffect->Owner();

    Hero& hero = MakeCombatant<Hero>(scene, st, "Hero", kHeroAt, 1, "hero", settings.heroMaxHealth, 1, EntityType::Hero);
    Monster& monster = MakeCombatant<Monster>(scene, st, "Monster", kMonsterAt, -1, "monster", settings.monsterMaxHealth,
                                              settings.monsterId, EntityType::Monster);
    hero.target = &monster;
    monster.target = &hero;
    for (Entity* e : {static_cast<Entity*>(&hero), static_cast<Entity*>(&monster)}) {
        e->straightEffect = &sword;
        e->parabolaEffect = &arrow;
    }
    // Each combatant's strikes and arrows land at the other one.
    SceneObject& heroAttack = Child(scene, "HeroAttackPoint", st, kMonsterAt + Vec3{-0.4f, 0.7f, -0.1f});
    SceneObject& heroArrow = Child(scene, "HeroArrowPoint", st, kMonsterAt + Vec3{0, 0.6f, -0.1f});
    SceneObject& monsterAttack = Child(scene, "MonsterAttackPoint", st, kHeroAt + Vec3{0.4f, 0.7f, -0.1f});
    SceneObject& monsterArrow = Child(scene, "MonsterArrowPoint", st, kHeroAt + Vec3{0, 0.6f, -0.1f});
    hero.attackPoint = &heroAttack.GetTransform();
    hero.arrowPoint = &heroArrow.GetTransform();
    monster.attackPoint = &monsterAttack.GetTransform();
    monster.arrowPoint = &monsterArrow.GetTransform();
    entityMgr.entities.emplace_back(&hero);
    entityMgr.monster = &monster;
    refs.hero = &hero;
    refs.monster = &monster;

    // The five cue effects: 0 monster dodge, 1 monster strike, 2 monster arrow (each over the
    // monster, coloured like the button that answers it), 3 any monster action, 4 a right answer.
    struct Cue {
        const char* name;
        Vec3 at;
        Color color;
        int count;
    } cues[] = {
        {"CueDodge", kMonsterAt + Vec3{0, 2.2f, -0.5f}, Color(0.55f, 0.85f, 1.0f, 1), 18},
        {"CueStrike", kMonsterAt + Vec3{0, 2.2f, -0.5f}, Color(0.4f, 1.0f, 0.5f, 1), 18},
        {"CueArrow", kMonsterAt + Vec3{0, 2.2f, -0.5f}, Color(1.0f, 0.55f, 0.3f, 1), 18},
        {"CueAny", kMonsterAt + Vec3{0, 0.5f, -0.5f}, Color(1, 1, 1, 0.8f), 10},
        {"CueSuccess", kHeroAt + Vec3{0, 1.8f, -0.5f}, Color(1.0f, 0.9f, 0.2f, 1), 24},
    };
    SceneObject& cueRoot = scene.CreateObject("Cues");
    for (const Cue& c : cues) {
        SceneObject& o = Child(scene, c.name, cueRoot.GetTransform(), c.at);
        auto& p = AddBurst(o, c.color, c.color.WithAlpha(0), c.count, 2.5f, 0.5f);
        player.particles.emplace_back(&p);
    }

    // The frog is the boss phase's fog bank: it waits off stage to the right, rolls in over the
    // duel when the boss phase begins (the player should listen, not look) and leaves at the win.
    SceneObject& frog = scene.CreateObject("frog");
    frog.GetTransform().SetPosition({50, 0, 0});
    AddSprite(frog, "fog", "Effects", 10, Color(0.25f, 0.18f, 0.35f, 0.6f));
    player.frog = &frog.GetTransform();

    DuelUiRefs ui = BuildDuelUi(scene, managers);
    player.btnStart = ui.btnStart;
    player.btnW = ui.btnW;
    player.btnA = ui.btnA;
    player.btnD = ui.btnD;
    player.goFail = ui.goFail;
    player.goName = ui.goName;
    entityMgr.heroBar = ui.heroBar;
    entityMgr.monsterBar = ui.monsterBar;
    refs.btnStart = ui.btnStart;
    refs.btnW = ui.btnW;
    refs.btnA = ui.btnA;
    refs.btnD = ui.btnD;
    refs.btnRestart = ui.btnRestart;
    refs.heroBar = ui.heroBar;
    refs.monsterBar = ui.monsterBar;
    return refs;
}
