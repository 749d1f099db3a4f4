#pragma once
// Notices the match gives to whoever watches it (the trace writer, the live commentary, the
// automatic player). The game calls them at the moment things happen; with no listener set a
// notice costs one empty-function test. Listeners are set by the app, never by game code.
#include <cstdint>
#include <functional>
#include <string_view>

class Entity;
enum class GameState : int32_t;
enum class State : int32_t;

enum class ProjectileKind { Straight, Parabola };

struct GameEvents {
    // The match controller's state changed (after the assignment).
    static inline std::function<void(GameState)> stateChanged;
    // A combatant's action started (it passed its cool-down).
    static inline std::function<void(const Entity&, State)> actionStarted;
    // Music switched to this clip.
    static inline std::function<void(std::string_view)> musicStarted;
    // A message popup was shown.
    static inline std::function<void(std::string_view)> popupShown;
    // Cue effect `index` of the match controller's list was played.
    static inline std::function<void(int)> cuePlayed;
    // A projectile was launched by `caster`.
    static inline std::function<void(ProjectileKind, const Entity& caster)> launched;
    // A projectile arrived; `hit` tells whether it did damage.
    static inline std::function<void(ProjectileKind, const Entity& caster, bool hit)> landed;
    // `who` took `amount` and now has `health`.
    static inline std::function<void(const Entity& who, int amount, int health)> damaged;
    // The boss phase began.
    static inline std::function<void()> bossPhase;

    // Drops every listener (tests and the app call it between runs).
    static void Clear() {
        stateChanged = nullptr;
        actionStarted = nullptr;
        musicStarted = nullptr;
        popupShown = nullptr;
        cuePlayed = nullptr;
        launched = nullptr;
        landed = nullptr;
        damaged = nullptr;
        bossPhase = nullptr;
    }
};
