#pragma once
// The duel's user interface on a 1920 x 1080 canvas: the start button with its fade group,
// the three action buttons (labelled with the action and its key), the health bars, the fail
// screen, the title, and the message and floating-text templates with their managers.
namespace eng {
class Scene;
class SceneObject;
class Button;
}  // namespace eng
class ProgressBar;

struct DuelUiRefs {
    eng::Button* btnStart = nullptr;
    eng::Button* btnW = nullptr;
    eng::Button* btnA = nullptr;
    eng::Button* btnD = nullptr;
    eng::Button* btnRestart = nullptr;
    eng::SceneObject* goFail = nullptr;
    eng::SceneObject* goName = nullptr;
    ProgressBar* heroBar = nullptr;
    ProgressBar* monsterBar = nullptr;
};

// Builds the interface; the message managers go on objects of their own, the floating-text
// pool in the world.
DuelUiRefs BuildDuelUi(eng::Scene& scene, eng::SceneObject& managers);
