#pragma once
// Follows the match controller's state to tell when a match began and how it ended. A match
// ends once (its first loss or win); a win that follows a loss in the same match is not a
// second match.
#include <cstdint>

#include "engine/core/Signal.h"

enum class GameState : int32_t;

struct MatchResult {
    bool win = false;
    float duration = 0;  // game seconds from entering play to the end
    int index = 0;       // 1 for the first match
};

class MatchWatcher {
public:
    MatchWatcher();
    ~MatchWatcher();
    MatchWatcher(const MatchWatcher&) = delete;
    MatchWatcher& operator=(const MatchWatcher&) = delete;

    int MatchesEnded() const { return ended_; }
    int Wins() const { return wins_; }
    int Losses() const { return ended_ - wins_; }
    bool InMatch() const { return inMatch_; }
    // The most recent end (index 0 before any).
    const MatchResult& LastResult() const { return last_; }

    // Emitted when a match ends.
    eng::Signal<const MatchResult&> ended;

private:
    void OnState(GameState s);
    bool inMatch_ = false;
    float startGameTime_ = 0;
    int ended_ = 0;
    int wins_ = 0;
    MatchResult last_;
    eng::Connection state_;
};
