#include "app/MatchWatcher.h"

#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/Player.h"
#include "engine/core/Time.h"

MatchWatcher::MatchWatcher() {
    stateId_ = GameEvents::stateChanged.Add([this](GameState s) { OnState(s); });
}

MatchWatcher::~MatchWatcher() { GameEvents::stateChanged.Remove(stateId_); }

int MatchWatcher::AddListener(std::function<void(const MatchResult&)> fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void MatchWatcher::RemoveListener(int id) {
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i].first == id) {
            listeners_.erase(listeners_.begin() + static_cast<long>(i));
            return;
        }
}

void MatchWatcher::OnState(GameState s) {
    if (s == GameState::Playing) {
        inMatch_ = true;
        startGameTime_ = eng::Time::GameTime();
        return;
    }
    if (!inMatch_ || (s != GameState::GameOver && s != GameState::GameWin)) return;
    inMatch_ = false;
    MatchResult r;
    r.win = s == GameState::GameWin;
    r.duration = eng::Time::GameTime() - startGameTime_;
    r.index = ++ended_;
    if (r.win) ++wins_;
    last_ = r;
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(r);
}
