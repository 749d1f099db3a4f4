// Components of the game destroyed while a tween or delayed call of theirs is pending: the
// callbacks are bound to them, so nothing runs on a freed component (the address sanitizer
// build reports any that would) and the rest of the scene goes on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Scripts/Core/BackgroundScroller.h"
#include "Scripts/Core/DamagePopup.h"
#include "Scripts/Core/DamagePopupPool.h"
#include "Scripts/Core/PopupMessageUI.h"
#include "Scripts/Mgr/PopupMgr.h"
#include "engine/tween/TweenSystem.h"
#include "game/support/DuelFixture.h"

namespace {

using duel_test::DuelFixture;

template <class T>
T* FirstActive(DuelFixture& f) {
    for (T* c : f.All<T>())
        if (c->Owner().ActiveInHierarchy()) return c;
    return nullptr;
}

}  // namespace

TEST(CallbackLifetimeTest, DestroyingAComponentWithACallbackPendingCancelsTheCallback) {
    struct Case {
        const char* name;
        // Starts what leaves a callback pending and returns the component to destroy.
        std::function<eng::Component*(DuelFixture&)> start;
    } cases[] = {
        {"combatant during its dodge (the return to idle)",
         [](DuelFixture& f) -> eng::Component* {
             f.Frame();
             f.hero->Dodge();
             f.Frames(3);
             return f.hero;
         }},
        {"combatant after a strike (launch and return to idle)",
         [](DuelFixture& f) -> eng::Component* {
             f.Frame();
             f.hero->Attack();
             f.Frame();
             return f.hero;
         }},
        {"background scroller during a leg",
         [](DuelFixture& f) -> eng::Component* {
             f.StartMatch();
             f.HoldMonster();
             f.RunFor(1);
             return f.background;
         }},
        {"floating text during its rise",
         [](DuelFixture& f) -> eng::Component* {
             f.Frame();
             DamagePopupPool::I()->ShowDamagePopup(3, DamageTextType::物理, {0, 0, 0});
             f.Frames(3);
             return FirstActive<DamagePopup>(f);
         }},
        {"message popup during its fade",
         [](DuelFixture& f) -> eng::Component* {
             f.Frame();
             PopupMgr::I()->ShowPopup("hint");
             f.Frames(3);
             return FirstActive<PopupMessageUI>(f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelFixture f;
        eng::Component* doomed = c.start(f);
        ASSERT_NE(doomed, nullptr);
        ASSERT_GT(eng::TweenSystem::Current().ActiveCount(), 0u) << "nothing pending";
        f.scene.DestroyImmediate(*doomed);
        f.RunFor(3);
        EXPECT_EQ(f.log.CountLevel(eng::LogLevel::Error), 0) << (f.log.Entries().empty() ? "" : f.log.Entries().back().text);
    }
}
