#pragma once
// The duel scene comes from its file, Resources/Scenes/Duel.scene.json, with the templates it
// names (Resources/Scenes/Templates). Scene objects are named after the fields that hold them
// (btnStart, btnW, btnA, btnD, goFail, goName, frog, heroBar, monsterBar; Hero, Monster).
#include <optional>
#include <string>

#include "engine/core/Scene.h"

class Player;
class Hero;
class Monster;
class ProgressBar;

namespace eng {
class Camera;
class Button;
}  // namespace eng

// The duel's file, relative to the resource roots.
inline constexpr const char* kDuelSceneFile = "Scenes/Duel.scene.json";

// Loads a scene file (the duel's when `file` is empty; otherwise a path as given on the command
// line) into `scene`, which must still be loading: the components wake when the first frame
// runs, after every field is set. False with one line in `why` when the file is refused.
bool LoadDuelScene(eng::Scene& scene, const std::string& file, std::string* why);

// Changes tests make to the scene after it is loaded.
struct DuelSceneSettings {
    std::optional<int> heroMaxHealth;     // also the health it starts with; empty keeps the scene's value
    std::optional<int> monsterMaxHealth;
    std::optional<int> monsterId;
};

// What tests and the app reach for after loading, found through the managers' fields.
struct DuelSceneRefs {
    Player* player = nullptr;
    Hero* hero = nullptr;
    Monster* monster = nullptr;
    eng::Camera* camera = nullptr;
    eng::Button* btnStart = nullptr;
    eng::Button* btnW = nullptr;
    eng::Button* btnA = nullptr;
    eng::Button* btnD = nullptr;
    eng::Button* btnRestart = nullptr;  // on goFail
    ProgressBar* heroBar = nullptr;
    ProgressBar* monsterBar = nullptr;
};

// Loads the duel's file and applies `settings`; a refused file throws std::runtime_error with
// the loader's line.
DuelSceneRefs LoadDuel(eng::Scene& scene, const DuelSceneSettings& settings = {});
// The references of a loaded duel.
DuelSceneRefs FindDuelSceneRefs(const eng::Scene& scene);
