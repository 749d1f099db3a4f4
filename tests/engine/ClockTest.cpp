// The clocks over a long run: game time is read from an origin that moves to the present only
// when asked and only once the clock has run long, so floats keep telling frames apart.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace eng;

TEST(ClockTest, TheGameOriginMovesOnlyOnceTheClockHasRunLong) {
    struct Case {
        double start;
        bool moves;
    };
    const Case cases[] = {{0, false}, {Time::kOriginSpan - 2, false}, {Time::kOriginSpan, true}, {8.0e6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        HeadlessRunner runner(1.0f / 64);
        Time::Reset(c.start);
        EXPECT_EQ(Time::RenewGameOrigin(), c.moves);
        const double readFrom = c.moves ? c.start : 0;
        EXPECT_EQ(Time::GameOrigin(), readFrom);
        float last = Time::GameTime();
        for (int i = 0; i < 64; ++i) {
            runner.Step();
            // Every frame moves the float reading by the step, however late the clock.
            EXPECT_NEAR(Time::GameTime() - last, 1.0f / 64, 1e-3f);
            last = Time::GameTime();
        }
        EXPECT_DOUBLE_EQ(Time::GameSeconds(), c.start + 1);
        EXPECT_DOUBLE_EQ(Time::RealSeconds(), c.start + 1);
        EXPECT_NEAR(Time::GameTime(), c.start + 1 - readFrom, 1e-3);
        EXPECT_FALSE(Time::RenewGameOrigin()) << "just moved, or not far yet";
    }
}

TEST(ClockTest, ADelayedDestructionKeepsItsMomentWhenTheOriginMoves) {
    HeadlessRunner runner(0.25f);
    Scene& scene = runner.GetScene();
    Time::Reset(Time::kOriginSpan + 10);
    SceneObject& o = scene.CreateObject("late");
    Ref<SceneObject> ref(&o);
    scene.FinishLoading();
    scene.Destroy(o, 1.0f);
    ASSERT_TRUE(Time::RenewGameOrigin());
    runner.StepFrames(3);
    EXPECT_TRUE(ref) << "0.75 s of the second";
    runner.Step();
    EXPECT_FALSE(ref) << "due a second after it was asked";
}
