/*
 * Loads the duel's scene, checks that its two managers are there and gathers pointers to its
 * parts. LoadDuelScene registers the content before it reads the file; FindDuelSceneRefs then goes
 * through the managers' fields for the buttons and bars. LoadDuel runs both on the default file
 * and applies the overrides last, on the loaded components.
 */
#include "app/DuelScene.h"

#include <filesystem>
#include <stdexcept>

#include "Scripts/Core/Hero.h"
#include "Scripts/Core/Monster.h"
#include "Scripts/Core/Player.h"
#include "Scripts/Core/ProgressBar.h"
#include "Scripts/Mgr/EntityMgr.h"
#include "app/DuelContent.h"
#include "engine/text/SafeText.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Button.h"

namespace {

// The managers whose references come from the scene: made by their accessors instead, they
// would have none, and the first frame would fail on them.
bool HasTheManagers(const eng::Scene& scene, const std::string& file, std::string* why) {
    // Player is tested first, so a scene lacking both managers reports only Player.
    const char* missing = !scene.FindFirst<Player>()      ? "Player (the match controller)"
                          : !scene.FindFirst<EntityMgr>() ? "EntityMgr (the combatants and their bars)"
                                                          : nullptr;
    if (!missing) return true;
    if (why) *why = eng::OneLine(file + ": no active object carries a " + missing + "; is the managers object missing?", 1000);
    return false;
}

}  // namespace

bool LoadDuelScene(eng::Scene& scene, const std::string& file, std::string* why) {
    SetUpDuelContent();
    // A given path is used as it stands; only the default file is searched for. The managers are
    // checked after a successful load, so a refused file keeps the loader's own message in `why`.
    if (!file.empty())
        return eng::LoadSceneFile(scene, file, why) &&
               HasTheManagers(scene, std::filesystem::path(file).filename().string(), why);
    const std::filesystem::path found = eng::Resources::FindFile(kDuelSceneFile);
    if (found.empty()) {
        if (why) *why = std::string(kDuelSceneFile) + ": not found in the content folder";
        return false;
    }
    return eng::LoadSceneFile(scene, found, why) && HasTheManagers(scene, found.filename().string(), why);
}

DuelSceneRefs FindDuelSceneRefs(const eng::Scene& scene) {
    // Whatever isn't found stays null, so a caller must test a pointer before using it.
    DuelSceneRefs refs;
    refs.player = scene.FindFirst<Player>();
    refs.hero = scene.FindFirst<Hero>();
    refs.monster = scene.FindFirst<Monster>();
    // Found by the object's name, not by component type: a renamed main camera leaves this null.
    if (eng::SceneObject* cam = scene.FindObject(eng::Camera::kMainName)) refs.camera = cam->GetComponent<eng::Camera>();
    if (Player* p = refs.player) {
        refs.btnStart = p->btnStart.Get();
        refs.btnW = p->btnW.Get();
        refs.btnA = p->btnA.Get();
        refs.btnD = p->btnD.Get();
        // The restart button is a component of goFail itself, so it is reached through that
        // object.
        if (eng::SceneObject* fail = p->goFail.Get()) refs.btnRestart = fail->GetComponent<eng::Button>();
    }
    if (EntityMgr* m = scene.FindFirst<EntityMgr>()) {
        refs.heroBar = m->heroBar.Get();
        refs.monsterBar = m->monsterBar.Get();
    }
    return refs;
}

DuelSceneRefs LoadDuel(eng::Scene& scene, const DuelSceneSettings& settings) {
    std::string why;
    if (!LoadDuelScene(scene, "", &why)) throw std::runtime_error(why);
    DuelSceneRefs refs = FindDuelSceneRefs(scene);
    // Maximum and current health are set together so the fighter starts full: an override of 30
    // gives 30 of 30.
    if (settings.heroMaxHealth && refs.hero) refs.hero->maxHealth = refs.hero->health = *settings.heroMaxHealth;
    if (settings.monsterMaxHealth && refs.monster)
        refs.monster->maxHealth = refs.monster->health = *settings.monsterMaxHealth;
    if (settings.monsterId && refs.monster) refs.monster->id = *settings.monsterId;
    return refs;
}
