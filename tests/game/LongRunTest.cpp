// A match plays the same whatever the clocks read when it began: a clock that has run for
// months (a paused phone left open) must not slow the monster down.
#include <gtest/gtest.h>

#include "support/DuelFixture.h"

using namespace duel_test;

namespace {

struct Rates {
    int monsterActions = 0;
    int monsterLaunches = 0;
};

// Monster actions and projectiles in a minute of play of a match begun with both clocks at
// `clockStart` seconds. Healths too large for the minute to end the match.
Rates MinuteOfPlay(double clockStart) {
    DuelOptions o;
    o.settings.heroMaxHealth = 1000000;
    o.settings.monsterMaxHealth = 1000000;
    DuelFixture f(o);
    eng::Time::Reset(clockStart);
    EXPECT_TRUE(f.StartMatch());
    const size_t launchesBefore = f.launches.size();
    const int actionsBefore = f.ActionsOf(f.monster);
    f.RunFor(60);
    EXPECT_EQ(f.player->state, GameState::Playing);
    Rates r;
    r.monsterActions = f.ActionsOf(f.monster) - actionsBefore;
    for (size_t i = launchesBefore; i < f.launches.size(); ++i)
        if (f.launches[i].caster == f.monster) ++r.monsterLaunches;
    return r;
}

}  // namespace

TEST(LongRunTest, TheMonsterKeepsItsPaceWhateverTheClockReadAtTheStart) {
    const Rates fresh = MinuteOfPlay(0);
    ASSERT_GT(fresh.monsterActions, 30) << "the game's own pace";
    // Past 2^19 s a float clock no longer tells two frames apart; 8e6 s is three months.
    for (double start : {3000.0, 600000.0, 8.0e6}) {
        SCOPED_TRACE(start);
        const Rates late = MinuteOfPlay(start);
        EXPECT_NEAR(late.monsterActions, fresh.monsterActions, 1);
        EXPECT_NEAR(late.monsterLaunches, fresh.monsterLaunches, 1);
    }
}
