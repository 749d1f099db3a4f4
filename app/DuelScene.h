#pragma once
// The duel scene, built from code: managers, the two combatants with their points, sounds,
// sprites, animations and projectile templates, the cue effects, the background, the frog, the
// camera with the music source, and the user interface (buttons, bars, fail screen, title,
// popup and floating-text templates). Scene objects are named after the fields that hold them
// (btnStart, btnW, btnA, btnD, goFail, goName, frog, heroBar, monsterBar; Hero, Monster).
#include "engine/core/Scene.h"

class Player;
class Hero;
class Monster;
class ProgressBar;

namespace eng {
class Camera;
class Button;
}  // namespace eng

struct DuelSceneSettings {
    // A good player deals about 25 damage a minute (two of three monster actions can be
    // punished, and a strike only lands on a monster that is not dodging by then), so 24
    // health makes a match of about a minute; the hero falls after a handful of mistakes.
    int heroMaxHealth = 10;
    int monsterMaxHealth = 24;
    int monsterId = 1;
};

// What tests and the app reach for after building.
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

// Builds the whole duel into `scene` (which must still be loading: the components wake when
// the first frame runs, after every field is set).
DuelSceneRefs BuildDuelScene(eng::Scene& scene, const DuelSceneSettings& settings = {});
