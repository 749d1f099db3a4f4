#pragma once
// Follows the match controller's state to tell when a match began and how it ended. A match
// ends once (its first loss or win); a win that follows a loss in the same match is not a
// second match.
#include <functional>
#include <vector>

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

    // Called when a match ends. Returns an id for RemoveListener.
    int AddListener(std::function<void(const MatchResult&)> fn);
    void RemoveListener(int id);

private:
    void OnState(GameState s);
    int stateId_ = 0;
    bool inMatch_ = false;
    float startGameTime_ = 0;
    int ended_ = 0;
    int wins_ = 0;
    MatchResult last_;
    std::vector<std::pair<int, std::function<void(const MatchResult&)>>> listeners_;
    int nextId_ = 1;
};
