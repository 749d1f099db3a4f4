#pragma once
// Notices the match gives to whoever watches it (the trace writer, the live commentary, the
// automatic player). The game calls them at the moment things happen; with no listener a
// notice costs one emptiness test. Listeners are added by the app and by tests, never by
// game code.
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

class Entity;
enum class GameState : int32_t;
enum class State : int32_t;

enum class ProjectileKind { Straight, Parabola };

// One notice with any number of listeners, called in the order they were added.
template <class... A>
class Notice {
public:
    using Listener = std::function<void(A...)>;
    // Adds a listener; returns an id for Remove.
    int Add(Listener l) {
        listeners_.push_back({nextId_, std::move(l)});
        return nextId_++;
    }
    void Remove(int id) {
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (listeners_[i].first == id) {
                listeners_.erase(listeners_.begin() + static_cast<long>(i));
                return;
            }
    }
    // Replaces every listener with this one (null clears).
    Notice& operator=(Listener l) {
        listeners_.clear();
        if (l) Add(std::move(l));
        return *this;
    }
    void Clear() { listeners_.clear(); }
    explicit operator bool() const { return !listeners_.empty(); }
    void operator()(A... args) const {
        for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

struct GameEvents {
    // The match controller's state changed (after the assignment).
    static inline Notice<GameState> stateChanged;
    // A combatant's action started (it passed its cool-down).
    static inline Notice<const Entity&, State> actionStarted;
    // Music switched to this clip.
    static inline Notice<std::string_view> musicStarted;
    // A message popup was shown.
    static inline Notice<std::string_view> popupShown;
    // Cue effect `index` of the match controller's list was played.
    static inline Notice<int> cuePlayed;
    // A projectile was launched by `caster`.
    static inline Notice<ProjectileKind, const Entity&> launched;
    // A projectile arrived; `hit` tells whether it did damage.
    static inline Notice<ProjectileKind, const Entity&, bool> landed;
    // `who` took `amount` and now has `health`.
    static inline Notice<const Entity&, int, int> damaged;
    // The boss phase began.
    static inline Notice<> bossPhase;

    // Drops every listener (tests and the app call it between runs).
    static void Clear() {
        stateChanged.Clear();
        actionStarted.Clear();
        musicStarted.Clear();
        popupShown.Clear();
        cuePlayed.Clear();
        launched.Clear();
        landed.Clear();
        damaged.Clear();
        bossPhase.Clear();
    }
};
