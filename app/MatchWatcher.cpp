/*
 * Times and counts matches from the state signal: Playing opens one, and the first GameOver or
 * GameWin closes it.
 */
#include "app/MatchWatcher.h"

#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/Player.h"
#include "engine/core/Time.h"

MatchWatcher::MatchWatcher() : state_(GameEvents::Current().stateChanged.Connect([this](GameState s) { OnState(s); })) {}

MatchWatcher::~MatchWatcher() = default;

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
    // The counters and last_ are updated before the signal goes out, so its listeners read totals
    // that include this match.
    r.index = ++ended_;
    if (r.win) ++wins_;
    last_ = r;
    ended(r);
}
