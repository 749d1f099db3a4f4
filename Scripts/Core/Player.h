#pragma once
#include <cstdint>
#include <span>

#include "engine/core/EnumNames.h"

// The match controller's state. Guide is kept for its value; no step of the match enters it.
enum class GameState : int32_t { Start = 0, Guide = 1, Playing = 2, GameOver = 3, GameWin = 4 };

inline constexpr eng::EnumMember<GameState> kGameStateNames[] = {
    {"Start", GameState::Start}, {"Guide", GameState::Guide}, {"Playing", GameState::Playing},
    {"GameOver", GameState::GameOver}, {"GameWin", GameState::GameWin}};
constexpr auto MembersOf(GameState) { return std::span(kGameStateNames); }

#include <vector>

#include "Scripts/Tool/Singleton.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class FieldList;
}

namespace eng {
class Button;
class Transform;
class ParticleEffect;
class SceneObject;
}  // namespace eng

// The match controller: state machine, controls, start, boss phase, loss and win.
class Player : public Singleton<Player> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<Player>& f);
    float guideIndex = 0;                   // kept as a scene setting; nothing reads it
    eng::Ref<eng::Button> btnStart;         // its object carries the group alpha of the start fade
    eng::Ref<eng::Button> btnW;             // arrow
    eng::Ref<eng::Button> btnA;             // dodge
    eng::Ref<eng::Button> btnD;             // strike
    GameState state = GameState::Start;
    eng::Ref<eng::Transform> frog;
    bool isPlus = false;                    // boss phase of the current match has begun
    // Cue effects: 0 monster dodge, 1 monster strike, 2 monster arrow, 3 any monster action,
    // 4 a hero action that answers the monster correctly.
    std::vector<eng::Ref<eng::ParticleEffect>> particles;
    eng::Ref<eng::SceneObject> goName;
    eng::Ref<eng::SceneObject> goFail;      // fail screen; its own object carries the restart button

    void FirstFrame() override;
    void Step() override;

    void StartGame();
    void MoveUp();      // hero arrow
    void MoveLeft();    // hero dodge
    void MoveRight();   // hero strike
    void MoveDown();    // a log line only
    void Shake();       // shakes the main camera
    void BoosPlus();    // boss phase, once per match
    void EndGame();     // the loss
    void WinGame();     // the win

    // Plays cue `index` of `particles` and tells the observers.
    void PlayCue(int index);

private:
    void SetState(GameState s);
    bool isPaused = false;
};
