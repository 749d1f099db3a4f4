#pragma once
// Notices the match gives to whoever watches it (the trace writer, the live commentary, the
// automatic player). The game calls them at the moment things happen; with no listener a
// notice costs one emptiness test. Listeners are connected by the app and by tests, never by
// game code, and stay connected as long as they keep their connection.
#include <cstdint>
#include <string_view>

#include "engine/core/Signal.h"

class Entity;
enum class GameState : int32_t;
enum class State : int32_t;

enum class ProjectileKind { Straight, Parabola };

struct GameEvents {
    // The match controller's state changed (after the assignment).
    static inline eng::Signal<GameState> stateChanged;
    // A combatant's action started (it passed its cool-down).
    static inline eng::Signal<const Entity&, State> actionStarted;
    // Music switched to this clip.
    static inline eng::Signal<std::string_view> musicStarted;
    // A message popup was shown.
    static inline eng::Signal<std::string_view> popupShown;
    // Cue effect `index` of the match controller's list was played.
    static inline eng::Signal<int> cuePlayed;
    // A projectile was launched by `caster`.
    static inline eng::Signal<ProjectileKind, const Entity&> launched;
    // A projectile arrived; `hit` tells whether it did damage.
    static inline eng::Signal<ProjectileKind, const Entity&, bool> landed;
    // `who` took `amount` and now has `health`.
    static inline eng::Signal<const Entity&, int, int> damaged;
    // The boss phase began.
    static inline eng::Signal<> bossPhase;
};
