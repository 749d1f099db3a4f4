// Two duels in one process, the second made while the first is alive (as a test inside a
// fixture does): each engine hears only its own match, finds its own managers and its own
// sprites, and the first carries on as it was once the second is gone.
#include <gtest/gtest.h>

#include "Scripts/Mgr/SoundMgr.h"
#include "app/DuelSprites.h"
#include "engine/fields/ContentLibrary.h"
#include "engine/render/Sprite.h"
#include "game/support/DuelFixture.h"

using duel_test::DuelFixture;

TEST(NestedDuels, EachEngineKeepsItsOwnNoticesManagersAndSprites) {
    DuelFixture outer;
    ASSERT_TRUE(outer.StartMatch());
    outer.HoldMonster();
    SoundManager* outerSounds = SoundManager::I();
    const std::shared_ptr<const eng::Sprite> outerHero = DuelSprites::Get("hero");
    ASSERT_TRUE(outerHero);
    const size_t outerActions = outer.actions.size(), outerStates = outer.states.size();
    const size_t outerDamages = outer.damages.size(), outerMusic = outer.music.size();

    {
        DuelFixture inner;
        ASSERT_TRUE(inner.StartMatch());
        inner.MonsterDoes(State::attack);
        inner.RunFor(2);
        ASSERT_FALSE(inner.actions.empty());
        ASSERT_FALSE(inner.states.empty());
        ASSERT_FALSE(inner.music.empty());
        EXPECT_EQ(outer.actions.size(), outerActions) << "the outer duel heard the inner one's actions";
        EXPECT_EQ(outer.states.size(), outerStates);
        EXPECT_EQ(outer.damages.size(), outerDamages);
        EXPECT_EQ(outer.music.size(), outerMusic);

        SoundManager* innerSounds = SoundManager::I();
        ASSERT_NE(innerSounds, nullptr);
        EXPECT_NE(innerSounds, outerSounds) << "a manager recorded by the outer engine is not the inner one's";
        EXPECT_EQ(innerSounds->Owner().GetScene(), &inner.scene);
        EXPECT_NE(DuelSprites::Get("hero"), outerHero) << "the inner engine made its own sprites";
        EXPECT_EQ(eng::ContentLibrary<eng::Sprite>::Find("hero"), DuelSprites::Get("hero"));
    }

    EXPECT_EQ(SoundManager::I(), outerSounds);
    EXPECT_EQ(DuelSprites::Get("hero"), outerHero);
    EXPECT_EQ(eng::ContentLibrary<eng::Sprite>::Find("hero"), outerHero);
    outer.MonsterDoes(State::attack);
    outer.RunFor(1);
    EXPECT_GT(outer.actions.size(), outerActions) << "the outer duel still hears its own match";
}
