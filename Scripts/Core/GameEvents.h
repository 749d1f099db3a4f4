#pragma once
// Notices the match gives to whoever watches it (the trace writer, the live commentary, the
// automatic player). The game calls them at the moment things happen; with no listener a
// notice costs one emptiness test. Listeners are connected by the app and by tests, never by
// game code, and stay connected as long as they keep their connection. Each engine has its own
// notices: a listener hears the match of the engine it connected in.
#include <cstdint>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Signal.h"

class Entity;
enum class GameState : int32_t;
enum class State : int32_t;

enum class ProjectileKind { Straight, Parabola };

struct GameEvents : eng::EngineService {
    // The running engine's notices.
    static GameEvents& Current() { return eng::OwnedState<GameEvents>(); }

    // The match controller's state changed (after the assignment).
    eng::Signal<GameState> stateChanged;
    // A combatant's action started (it passed its cool-down).
    eng::Signal<const Entity&, State> actionStarted;
    // Music switched to this clip.
    eng::Signal<std::string_view> musicStarted;
    // A message popup was shown.
    eng::Signal<std::string_view> popupShown;
    // Cue effect `index` of the match controller's list was played.
    eng::Signal<int> cuePlayed;
    // A projectile was launched by `caster`.
    eng::Signal<ProjectileKind, const Entity&> launched;
    // A projectile arrived; `hit` tells whether it did damage.
    eng::Signal<ProjectileKind, const Entity&, bool> landed;
    // `who` took `amount` and now has `health`.
    eng::Signal<const Entity&, int, int> damaged;
    // The boss phase began.
    eng::Signal<> bossPhase;
};
