// The tween system through the real frame loop: easing values, delays, relative ends, sequences,
// chains started from callbacks, both clocks, kills, lost targets and shakes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

using namespace eng;

namespace {

// Checks each component on its own, so a failure names the axis that is off. The default tolerance
// absorbs the rounding of interpolated values; where a tween must land exactly on its end, the
// tests compare with EXPECT_EQ instead.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A float owned by a scene object, for Float tweens.
class Dial : public Behaviour<Dial> {
public:
    float value = 0;
    int writes = 0;
};

// Both lambdas hold the dial by reference, so they must not run after it is gone. Passing it as
// the target as well ties the tween's life to the dial. The tween comes back by reference so that
// callers can chain further settings onto it.
Tween& TweenDial(Dial& d, float to, float duration) {
    return Tweens::Float(d, [&d] { return d.value; },
                         [&d](float v) {
                             d.value = v;
                             ++d.writes;
                         },
                         to, duration);
}

// Moves its object's y and z every frame, before the tweens run.
class Bobber : public Behaviour<Bobber> {
public:
    // Writes x back as it read it and shifts the other two axes by one unit a frame. A tween that
    // wrote a whole remembered position would undo these shifts, which is how MoveX is told apart
    // from Move.
    void Step() override {
        Vec3 p = GetTransform().Position();
        GetTransform().SetPosition({p.x, p.y + 1, p.z - 1});
    }
};

// Starts a game-time delayed call in its per-frame step of frame `atFrame`.
class StepStarter : public Behaviour<StepStarter> {
public:
    uint64_t atFrame = 0;
    uint64_t firedFrame = 0;
    // Compares for equality, so the call is made in one frame and not again in later ones.
    // SetRealTime(false) is needed because delayed calls count real time unless told otherwise.
    void Step() override {
        if (Time::FrameCount() != atFrame) return;
        Tweens::DelayedCall(*this, 0.25f, [this] { firedFrame = Time::FrameCount(); }).SetRealTime(false);
    }
};

}  // namespace

TEST(TweenEasing, ValuesAtChosenTimes) {
    // Quarters are exact in binary floating point, so neither the elapsed time nor the expected
    // progress carries rounding that could blur the comparison.
    struct Case {
        Ease ease;
        int quarters;  // elapsed time in quarters of the 1 s duration
        float progress;
    } cases[] = {
        {Ease::Linear, 0, 0},      {Ease::Linear, 1, 0.25f},    {Ease::Linear, 2, 0.5f},
        {Ease::Linear, 3, 0.75f},  {Ease::Linear, 4, 1},        {Ease::InQuad, 1, 0.0625f},
        {Ease::InQuad, 2, 0.25f},  {Ease::InQuad, 3, 0.5625f},  {Ease::InQuad, 4, 1},
        {Ease::OutQuad, 1, 0.4375f}, {Ease::OutQuad, 2, 0.75f}, {Ease::OutQuad, 3, 0.9375f},
        {Ease::OutQuad, 4, 1},
    };
    // Each case is checked twice, first on the bare easing function and then through a whole
    // tween. For InQuad at three quarters the function gives 0.75 squared, 0.5625, and the dial
    // going from 2 to 10 must read 2 + 8 * 0.5625 = 6.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.quarters << "/4");
        EXPECT_FLOAT_EQ(EaseProgress(c.ease, c.quarters / 4.0f), c.progress);

        // The same through a running tween: quarter-second frames land exactly on the times.
        HeadlessRunner runner(0.25f);
        Dial& d = runner.GetScene().CreateObject("dial").AddComponent<Dial>();
        d.value = 2;
        TweenDial(d, 10, 1).SetEase(c.ease);
        // With zero quarters no frame runs, so the dial must still hold its start value of 2:
        // making a tween does not disturb its target.
        runner.StepFrames(c.quarters);
        EXPECT_FLOAT_EQ(d.value, 2 + 8 * c.progress);
    }
}

TEST(TweenEasing, DefaultIsQuadraticOutAndClampsOutsideTheRange) {
    HeadlessRunner runner(0.25f);
    Dial& d = runner.GetScene().CreateObject("dial").AddComponent<Dial>();
    Tween& t = TweenDial(d, 1, 1);
    EXPECT_EQ(t.GetEase(), Ease::OutQuad);
    // Two frames are half of the one-second duration, and quadratic out gives 1 - 0.5 * 0.5 =
    // 0.75. A linear default would give 0.5 here and an InQuad one 0.25.
    runner.StepFrames(2);
    EXPECT_FLOAT_EQ(d.value, 0.75f);
    // These two inputs tell clamping from plain evaluation. Unclamped, InQuad at -1 would square
    // to 1 and OutQuad at 2 would fall back to 0, the opposite ends of what is expected.
    EXPECT_EQ(EaseProgress(Ease::InQuad, -1), 0);
    EXPECT_EQ(EaseProgress(Ease::OutQuad, 2), 1);
}

TEST(TweenTiming, DelayHoldsAndTheStartValueIsReadWhenTheDelayEnds) {
    HeadlessRunner runner(0.25f);
    Transform& tf = runner.GetScene().CreateObject("mover").GetTransform();
    bool done = false;
    // The callback writes to a local variable and has no component to be bound to, so it is
    // registered unbound. The local has to outlive the frames in which the tween can finish.
    Tween& t = Tweens::Move(tf, {10, 0, 0}, 1).SetDelay(0.5f).SetEase(Ease::Linear).OnDoneUnbound([&] { done = true; });
    // 0.25 s of the 0.5 s delay has passed. The tween counts as active while it waits, but not yet
    // as started.
    runner.Step();
    EXPECT_EQ(tf.Position(), Vec3(0, 0, 0)) << "still in its delay";
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.Started());
    // Had the start value been read when the tween was made, the object would jump back to 0 once
    // the delay ended.
    tf.SetPosition({2, 0, 0});  // moved by someone else during the delay
    runner.Step();              // 0.5 s: the delay is over, progress 0
    EXPECT_EQ(tf.Position(), Vec3(2, 0, 0));
    // One second in all less the half-second delay leaves 0.5 s of a one-second move, so x is 2 +
    // (10 - 2) * 0.5 = 6.
    runner.StepFrames(2);  // 1.0 s: half way from 2 to 10
    ExpectNear(tf.Position(), {6, 0, 0});
    EXPECT_FALSE(done);
    // The delay comes on top of the duration: 0.5 s + 1 s puts the end at 1.5 s, and the callback
    // must not have run before it.
    runner.StepFrames(2);  // 1.5 s
    EXPECT_EQ(tf.Position(), Vec3(10, 0, 0));
    EXPECT_TRUE(done);
}

TEST(TweenTiming, RelativeEndsAddToTheStartValue) {
    HeadlessRunner runner(0.25f);
    Scene& scene = runner.GetScene();
    Transform& a = scene.CreateObject("a").GetTransform();
    Transform& b = scene.CreateObject("b").GetTransform();
    Transform& c = scene.CreateObject("c").GetTransform();
    Dial& d = scene.CreateObject("dial").AddComponent<Dial>();
    a.SetPosition({5, 1, 1});
    b.SetPosition({5, 1, 1});
    c.SetLocalScale({2, 2, 2});
    d.value = 3;
    // Four kinds of tween share the same rule, end = start + given value. For the first, (5, 1, 1)
    // + (1, 2, 3) gives (6, 3, 4); for the dial, 3 - 1 gives 2.
    Tweens::Move(a, {1, 2, 3}, 0.5f).SetRelative();
    // The single-axis form adds to x alone: 5 - 4 = 1, with y and z left at 1.
    Tweens::MoveX(b, -4, 0.5f).SetRelative();
    Tweens::Scale(c, {1, 0, -1}, 0.5f).SetRelative();
    TweenDial(d, -1, 0.5f).SetRelative();
    // Two frames of 0.25 s make up the whole 0.5 s duration, so the results are the exact ends and
    // can be compared without a tolerance.
    runner.StepFrames(2);
    EXPECT_EQ(a.Position(), Vec3(6, 3, 4));
    EXPECT_EQ(b.Position(), Vec3(1, 1, 1));
    EXPECT_EQ(c.LocalScale(), Vec3(3, 2, 1));
    EXPECT_EQ(d.value, 2);
}

TEST(TweenTiming, MoveXLeavesYAndZToOthers) {
    HeadlessRunner runner(0.25f);
    SceneObject& o = runner.GetScene().CreateObject("tile");
    o.AddComponent<Bobber>();
    o.GetTransform().SetPosition({0, 0, 0});
    Tweens::MoveX(o.GetTransform(), 8, 1).SetEase(Ease::Linear);
    // Half of the one-second move takes x to 4, while two steps of the Bobber have taken y to 2
    // and z to -2. Both writers share one position, so each has to keep what the other wrote.
    runner.StepFrames(2);
    ExpectNear(o.GetTransform().Position(), {4, 2, -2});
    // Five frames in all: the tween ends in the fourth, and in the fifth the Bobber moves on
    // alone. That is why y and z reach 5 and -5 while x rests at 8.
    runner.StepFrames(3);
    EXPECT_EQ(o.GetTransform().Position(), Vec3(8, 5, -5));
}

// The call is made inside a scene step, which runs before the tweens in the same frame. If that
// frame's own time were counted, the call would fire one frame early, in frame 24.
TEST(TweenTiming, ATweenCoversItsDurationFromTheMomentItIsMade) {
    HeadlessRunner runner(1.0f / 60);
    StepStarter& s = runner.GetScene().CreateObject("starter").AddComponent<StepStarter>();
    s.atFrame = 10;
    // At 60 frames a second 0.25 s is 15 frames, so frame 25 is expected. The run goes on past it
    // so that a late call would show its real frame number rather than 0.
    runner.StepFrames(40);
    EXPECT_EQ(s.firedFrame, 25u) << "made in frame 10, 0.25 s is 15 frames later";
}

TEST(TweenSequence, InsertedAndAppendedTweensStartOnTheSequenceClock) {
    HeadlessRunner runner(1.0f / 60);
    Scene& scene = runner.GetScene();
    Transform& tf = scene.CreateObject("popup").GetTransform();
    Dial& alpha = scene.CreateObject("label").AddComponent<Dial>();
    alpha.value = 1;
    uint64_t doneFrame = 0;
    int doneCount = 0;
    Sequence& seq = Tweens::NewSequence();
    // Insert places a tween at a time on the sequence's own clock, whatever was added before. The
    // two at 0.5 s overlap completely, so the length is the latest end, 0.5 + 0.25 = 0.75, and not
    // the sum of the durations.
    seq.Insert(0, Tweens::Scale(tf, {0.5f, 0.5f, 0.5f}, 0.25f))
        .Insert(0.5f, TweenDial(alpha, 0, 0.25f).SetEase(Ease::InQuad))
        .Insert(0.5f, Tweens::Move(tf, {0, 0.5f, 0.5f}, 0.25f).SetRelative())
        .OnDoneUnbound([&] {
            doneFrame = Time::FrameCount();
            ++doneCount;
        });
    EXPECT_FLOAT_EQ(seq.Duration(), 0.75f);
    EXPECT_EQ(seq.Target(), &tf) << "the first tween's target until told otherwise";

    runner.StepFrames(15);  // 0.25 s
    ExpectNear(tf.LocalScale(), {0.5f, 0.5f, 0.5f});
    // The relative move must add to the position it finds at 0.5 s, so it ends at (3, 0.5, 0.5). A
    // start value read at insertion would lose the 3.
    tf.SetPosition({3, 0, 0});  // moved before the relative move starts
    // Frame 30 is the very moment the inserted pair starts, at progress 0, so the dial still reads
    // 1.
    runner.StepFrames(15);      // 0.5 s
    EXPECT_FLOAT_EQ(alpha.value, 1);
    // Eight frames into the pair both must be under way. Inequalities are enough here, as the
    // exact curves are covered by the easing test.
    runner.StepFrames(8);
    EXPECT_GT(tf.Position().y, 0.0f);
    EXPECT_LT(alpha.value, 1);
    runner.StepFrames(6);  // frame 44: one short of the end
    EXPECT_EQ(doneCount, 0);
    EXPECT_TRUE(seq.IsActive());
    // Frame 45 is 0.75 s at 60 frames a second. Checking frame 44 as well as this one pins the end
    // to a single frame, neither early nor late.
    runner.Step();
    EXPECT_EQ(doneCount, 1);
    EXPECT_EQ(doneFrame, 45u) << "0.75 s after it was made";
    ExpectNear(tf.Position(), {3, 0.5f, 0.5f});
    EXPECT_EQ(alpha.value, 0);
    // Runs well past the end to show that the finished sequence neither starts over nor repeats
    // its callback.
    runner.StepFrames(30);
    EXPECT_EQ(doneCount, 1) << "the callback runs once";
}

TEST(TweenSequence, AppendedMovesChainAndEachReadsItsStartWhenItStarts) {
    HeadlessRunner runner(0.1f);
    Transform& tf = runner.GetScene().CreateObject("hero").GetTransform();
    // Records when each callback ran, in the order they ran. The sequence's own time goes in
    // negated, so its entry can be told from those of its tweens, which may fall in the same
    // frame.
    std::vector<float> ends;
    Sequence& seq = Tweens::NewSequence();
    // Both moves are made while the object is at 0. The second one, back to 0, would go nowhere if
    // it took its start then; it has to read 4 when its turn comes.
    seq.Append(Tweens::Move(tf, {4, 0, 0}, 0.4f).OnDoneUnbound([&] { ends.push_back(Time::GameTime()); }))
        .Append(Tweens::Move(tf, {0, 0, 0}, 0.4f).OnDoneUnbound([&] { ends.push_back(Time::GameTime()); }))
        .OnDoneUnbound([&] { ends.push_back(-Time::GameTime()); });
    runner.StepFrames(4);
    EXPECT_EQ(tf.Position(), Vec3(4, 0, 0)) << "out at half time";
    // 0.2 s of a 0.4 s move is half way, where quadratic out is at 0.75. The object has covered 3
    // of the 4 units back, leaving x at 1.
    runner.StepFrames(2);  // 0.2 s into the way back: OutQuad 0.75 of 4
    ExpectNear(tf.Position(), {1, 0, 0});
    runner.StepFrames(2);
    EXPECT_EQ(tf.Position(), Vec3(0, 0, 0));
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_NEAR(ends[0], 0.4f, 1e-5f);
    EXPECT_NEAR(ends[1], 0.8f, 1e-5f);
    EXPECT_NEAR(ends[2], -0.8f, 1e-5f) << "the sequence ends with its last tween";
}

TEST(TweenSequence, AFrameThatSkipsPastSeveralTweensFinishesThemInOrder) {
    HeadlessRunner runner(1.0f);
    Transform& tf = runner.GetScene().CreateObject("o").GetTransform();
    std::vector<int> order;
    Sequence& seq = Tweens::NewSequence();
    // The later tween is inserted first on purpose: tweens must finish in order of their time in
    // the sequence, not in the order they were added.
    seq.Insert(0.3f, Tweens::Move(tf, {2, 0, 0}, 0.1f).OnDoneUnbound([&] { order.push_back(2); }))
        .Insert(0, Tweens::Move(tf, {1, 0, 0}, 0.1f).OnDoneUnbound([&] { order.push_back(1); }))
        .AppendInterval(0.2f)
        .OnDoneUnbound([&] { order.push_back(0); });
    // The interval goes after the latest end: 0.3 + 0.1 + 0.2 = 0.6.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.6f);
    // One frame of a full second passes both tweens and the trailing gap. No tween may be skipped:
    // each has to write its end and call back, and the final position of 2 shows that the later
    // one wrote last.
    runner.Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(tf.Position(), Vec3(2, 0, 0));
}

TEST(TweenChain, LegsStartedFromCallbacksKeepAnExactPeriod) {
    // 5 units/s over a width of 10: a leg every 2 s. Steps whose sum runs a hair short of the
    // exact time (1/50 as a float) must not stretch a leg by a frame.
    for (float dt : {1.0f / 60, 1.0f / 50}) {
        SCOPED_TRACE(::testing::Message() << "dt " << dt);
        HeadlessRunner runner(dt);
        Transform& tile = runner.GetScene().CreateObject("tile").GetTransform();
        // The step is a float, so the quotient need not be a whole number; rounding gives 120 and
        // 100 frames, where cutting off could lose one.
        const int framesPerLeg = static_cast<int>(std::lround(2.0 / dt));
        std::vector<uint64_t> legEnds;
        // Held in a named std::function because the callback inside has to call it again. It is
        // captured by reference, so it must stay alive while frames are stepped.
        std::function<void()> leg = [&] {
            // The end is worked out from where the object is now. A leg that stopped a little
            // short would pass its error on to all later legs, and the check for exactly -500
            // after fifty would fail.
            Tweens::MoveX(tile, tile.Position().x - 10, 10 / 5.0f).SetEase(Ease::Linear).OnDoneUnbound([&] {
                legEnds.push_back(Time::FrameCount());
                leg();
            });
        };
        // The first leg is made before any frame has run, so leg k, counted from 0, ends in frame
        // (k + 1) * framesPerLeg. At 60 frames a second that is 120, 240 and so on.
        leg();
        runner.StepFrames(framesPerLeg);
        // Taken once the first leg has ended and its callback has made the second. From then on
        // ended tweens must supply the records for new ones, or 49 more legs would make the pool
        // grow.
        const size_t warmCapacity = TweenSystem::Current().PoolCapacity();
        runner.StepFrames(49 * framesPerLeg);
        ASSERT_EQ(legEnds.size(), 50u);
        for (size_t k = 0; k < legEnds.size(); ++k)
            ASSERT_EQ(legEnds[k], static_cast<uint64_t>((k + 1) * framesPerLeg)) << "leg " << k;
        EXPECT_EQ(tile.Position().x, -500) << "each leg ends exactly one width on";
        // The one tween left is the leg started by the fiftieth callback.
        EXPECT_EQ(TweenSystem::Current().ActiveCount(), 1u);
        EXPECT_EQ(TweenSystem::Current().PoolCapacity(), warmCapacity) << "records are reused";
    }
}

TEST(TweenClocks, PauseHoldsScaledTweensWhileRealTimeOnesGoOn) {
    HeadlessRunner runner(1.0f / 60);
    Scene& scene = runner.GetScene();
    Transform& scaled = scene.CreateObject("scaled").GetTransform();
    Transform& real = scene.CreateObject("real").GetTransform();
    Tweens::Move(scaled, {1, 0, 0}, 1).SetEase(Ease::Linear);
    Tweens::Move(real, {1, 0, 0}, 1).SetEase(Ease::Linear).SetRealTime();
    // 30 frames are half a second, so both movers are half way when the pause begins. The looser
    // tolerance allows for the error of adding up 1/60 steps.
    runner.StepFrames(30);
    ExpectNear(scaled.Position(), {0.5f, 0, 0}, 1e-3f);

    Time::SetTimeScale(0);
    uint64_t realFired = 0, gameFired = 0;
    // Both calls are made after frame 30 and last 15 frames. Real time is the default for delayed
    // calls, so the first needs no setting and fires in frame 45, in the middle of the pause.
    Tweens::DelayedCallUnbound(0.25f, [&] { realFired = Time::FrameCount(); });
    Tweens::DelayedCallUnbound(0.25f, [&] { gameFired = Time::FrameCount(); }).SetRealTime(false);
    // Frame 60: the real-time move has had its full second, while the scaled one stays where frame
    // 30 left it.
    runner.StepFrames(30);
    ExpectNear(scaled.Position(), {0.5f, 0, 0}, 1e-3f);
    EXPECT_EQ(real.Position(), Vec3(1, 0, 0));
    EXPECT_EQ(realFired, 45u) << "real-time delayed calls count on through the pause";
    EXPECT_EQ(gameFired, 0u);

    Time::SetTimeScale(1);
    // The game-time call was made when the pause had already begun, so none of its 0.25 s had
    // passed. It counts its 15 frames from the release at frame 60, which gives 75.
    runner.StepFrames(15);
    EXPECT_EQ(gameFired, 75u);
    ExpectNear(scaled.Position(), {0.75f, 0, 0}, 1e-3f);
    // Frame 90 less 30 paused frames leaves 60 frames of game time, the whole second of the scaled
    // move.
    runner.StepFrames(15);
    EXPECT_EQ(scaled.Position(), Vec3(1, 0, 0));
}

TEST(TweenKill, WithoutCompletingStaysAndStaysSilentWithCompletingJumpsAndCallsBack) {
    struct Case {
        bool complete;
        float x;  // where the tween leaves the object
        int calls;
    } cases[] = {{false, 2.5f, 0}, {true, 10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete ? "complete" : "no complete");
        HeadlessRunner runner(0.25f);
        Transform& tf = runner.GetScene().CreateObject("o").GetTransform();
        int calls = 0;
        Tween& t = Tweens::Move(tf, {10, 0, 0}, 1).SetEase(Ease::Linear).OnDoneUnbound([&] { ++calls; });
        TweenRef ref(t);
        // One frame is a quarter of the linear move, which puts x at 2.5. That is where a plain
        // kill must leave it, while a completing kill moves it on to 10.
        runner.Step();
        ref.Kill(c.complete);
        EXPECT_FALSE(ref) << "a handle reads empty once its tween ended";
        EXPECT_FLOAT_EQ(tf.Position().x, c.x);
        // Eight frames are longer than the rest of the tween, so one that had survived its kill
        // would move the object or call back again.
        runner.StepFrames(8);
        EXPECT_FLOAT_EQ(tf.Position().x, c.x);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(TweenSystem::Current().ActiveCount(), 0u);
    }
}

TEST(TweenKill, KillTargetTakesTweensSequencesAndTweensInsideSequencesOfThatTargetOnly) {
    HeadlessRunner runner(0.25f);
    Scene& scene = runner.GetScene();
    Transform& tile = scene.CreateObject("tile").GetTransform();
    Transform& other = scene.CreateObject("other").GetTransform();
    Dial& label = scene.CreateObject("label").AddComponent<Dial>();
    int calls = 0;
    auto count = [&] { ++calls; };
    Tween& leg = Tweens::MoveX(tile, -10, 2).OnDoneUnbound(count);
    // An unbound delayed call has no object of its own; SetTarget puts it within reach of
    // KillTarget.
    Tween& late = Tweens::DelayedCallUnbound(1, count).SetTarget(tile);
    Tween& untouched = Tweens::Move(other, {1, 1, 1}, 2).OnDoneUnbound(count);
    Sequence& own = Tweens::NewSequence();
    // No target is set on this sequence, so it takes the tile from its first tween and has to die
    // as a whole.
    own.Insert(0, Tweens::Scale(tile, {2, 2, 2}, 2)).OnDoneUnbound(count);
    Sequence& mixed = Tweens::NewSequence();
    Tween& inner = Tweens::Move(tile, {0, 5, 0}, 2).OnDoneUnbound(count);
    // The target is set to the label before anything is inserted, so the tile's tween is the one
    // part of this sequence that should be killed.
    mixed.SetTarget(label).Insert(0, TweenDial(label, 1, 2)).Insert(0, inner).OnDoneUnbound(count);
    TweenRef legRef(leg), lateRef(late), untouchedRef(untouched), innerRef(inner);
    SequenceRef ownRef(own), mixedRef(mixed);
    runner.Step();
    const Vec3 stoppedAt = tile.Position();

    // Of the six callbacks set up, four belong to the tile: its move, the delayed call, its own
    // sequence and the inner tween. They must stay silent, which leaves two.
    Tweens::KillTarget(tile);
    EXPECT_FALSE(legRef);
    EXPECT_FALSE(lateRef);
    EXPECT_FALSE(ownRef);
    EXPECT_FALSE(innerRef);
    EXPECT_TRUE(untouchedRef);
    EXPECT_TRUE(mixedRef) << "the sequence of another target runs on";
    // Together with the first step this makes 2.25 s, past the 2 s of the longest tween.
    runner.StepFrames(8);
    EXPECT_EQ(tile.Position(), stoppedAt);
    EXPECT_EQ(label.value, 1);
    EXPECT_EQ(calls, 2) << "only the untouched move and the mixed sequence called back";
}

TEST(TweenKill, CompletingALegWhoseCallbackStartsTheNextLeavesTheNextRunning) {
    HeadlessRunner runner(0.25f);
    Transform& tile = runner.GetScene().CreateObject("tile").GetTransform();
    int legs = 0;
    // Counts the legs made, not those completed. Each leg names this same function as its
    // callback, so there is always a next one unless a kill prevents the callback.
    std::function<void()> leg = [&] {
        ++legs;
        Tweens::MoveX(tile, tile.Position().x - 10, 2).OnDoneUnbound(leg);
    };
    leg();
    // Completing jumps to -10 and calls back, and the callback makes a new tween on the same
    // target while the kill is still at work. If the kill took that one too, each completion would
    // start another leg to complete, without end.
    Tweens::KillTarget(tile, true);
    EXPECT_EQ(legs, 2);
    EXPECT_EQ(tile.Position().x, -10);
    EXPECT_EQ(TweenSystem::Current().ActiveCount(), 1u);
    // KillAll without an argument does not complete, so no callback runs and no third leg is made.
    // The frames that follow last longer than a leg to prove it.
    Tweens::KillAll();
    EXPECT_EQ(TweenSystem::Current().ActiveCount(), 0u);
    runner.StepFrames(10);
    EXPECT_EQ(legs, 2);
}

TEST(TweenKill, ACallbackMayKillTheSequenceItRunsIn) {
    // Killed by its first tween half way, and by its last tween in its last frame.
    for (bool inLastFrame : {false, true}) {
        SCOPED_TRACE(inLastFrame ? "last frame" : "half way");
        HeadlessRunner runner(0.25f);
        Transform& tf = runner.GetScene().CreateObject("o").GetTransform();
        int calls = 0;
        Sequence& seq = Tweens::NewSequence();
        // The handle exists before the tweens are added because their callbacks capture it by
        // reference and kill the sequence through it.
        SequenceRef ref(seq);
        seq.Append(Tweens::Move(tf, {1, 0, 0}, 0.25f).OnDoneUnbound([&] {
               if (!inLastFrame) ref.Kill();
           }))
            .Append(Tweens::Move(tf, {2, 0, 0}, 0.25f).OnDoneUnbound([&] {
                // The kill comes in the same update in which the sequence would end. The rest of
                // this callback still runs, so calls reaches 1, but the sequence's own callback,
                // worth 10, must not follow.
                if (inLastFrame) ref.Kill();
                ++calls;
            }))
            .OnDoneUnbound([&] { calls += 10; });
        // Four frames are twice the sequence's length. Killed half way, the object has to stay at
        // 1, since the second move never starts; killed in the last frame, it has already reached
        // 2.
        runner.StepFrames(4);
        EXPECT_FALSE(ref);
        EXPECT_EQ(tf.Position(), Vec3(inLastFrame ? 2.0f : 1.0f, 0, 0));
        EXPECT_EQ(calls, inLastFrame ? 1 : 0) << "a killed sequence never calls back";
    }
}

TEST(TweenTarget, ADestroyedTargetStopsItsTweensSilently) {
    HeadlessRunner runner(0.25f);
    Scene& scene = runner.GetScene();
    SceneObject& mover = scene.CreateObject("mover");
    SceneObject& labelObject = scene.CreateObject("label");
    Dial& label = labelObject.AddComponent<Dial>();
    SceneObject& keeper = scene.CreateObject("keeper");
    int calls = 0;
    Tween& move = Tweens::Move(mover.GetTransform(), {1, 0, 0}, 1).OnDoneUnbound([&] { ++calls; });
    TweenDial(label, 1, 1).OnDoneUnbound([&] { ++calls; });
    // The target here is the scene object, while the move above has its transform; destroying the
    // object must silence both.
    Tweens::DelayedCallUnbound(0.5f, [&] { ++calls; }).SetTarget(mover);
    // A sequence of another target runs on when one of its tweens loses its target.
    Dial& kept = keeper.AddComponent<Dial>();
    Sequence& seq = Tweens::NewSequence();
    seq.SetTarget(keeper).Insert(0, Tweens::Move(mover.GetTransform(), {0, 1, 0}, 1)).Insert(0, TweenDial(kept, 1, 1));
    // Adds 10 instead of 1, so the final count tells which callback ran: 10 means the sequence
    // alone and none of those whose target was lost.
    seq.OnDoneUnbound([&] { calls += 10; });
    TweenRef moveRef(move);
    runner.Step();
    scene.DestroyImmediate(mover);
    scene.DestroyImmediate(labelObject);
    runner.StepFrames(8);
    EXPECT_FALSE(moveRef);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(kept.value, 1);
    EXPECT_EQ(TweenSystem::Current().ActiveCount(), 0u);
}

namespace {

// Counts its callbacks in its own field, so a callback run after it is freed is a
// use-after-free that the address sanitizer reports.
class Listener : public Behaviour<Listener> {
public:
    int calls = 0;
    // Must be set before Note can run, as Note writes through it. The test reads its count here
    // because the component may be gone by then.
    int* outside = nullptr;  // survives the component
    void Note() {
        ++calls;
        ++*outside;
    }
};

}  // namespace

// A callback bound to a component is skipped once the component is gone, though the tween
// it belongs to goes on with its target (a transform that stays).
TEST(TweenCallback, ABoundCallbackIsSkippedWhenItsComponentIsGone) {
    HeadlessRunner runner(0.25f);
    Scene& scene = runner.GetScene();
    SceneObject& mover = scene.CreateObject("mover");
    Transform& tf = mover.GetTransform();
    struct Case {
        const char* name;
        // A plain function pointer will do because the lambdas below capture nothing and are
        // handed the listener and the transform.
        void (*start)(Listener& l, Transform& tf);
    } cases[] = {
        {"tween", [](Listener& l, Transform& tf) { Tweens::Move(tf, {1, 0, 0}, 1).OnDone(l, [&l] { l.Note(); }); }},
        {"sequence", [](Listener& l, Transform& tf) {
             Sequence& seq = Tweens::NewSequence();
             seq.Append(Tweens::Move(tf, {1, 0, 0}, 0.5f)).Append(Tweens::Move(tf, {2, 0, 0}, 0.5f));
             seq.OnDone(l, [&l] { l.Note(); });
         }},
        {"delayed call", [](Listener& l, Transform&) { Tweens::DelayedCall(l, 1, [&l] { l.Note(); }); }},
    };
    for (const Case& c : cases) {
        for (bool destroy : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (destroy ? ", component destroyed" : ", component kept"));
            tf.SetPosition({0, 0, 0});
            int outside = 0;
            Listener& l = mover.AddComponent<Listener>();
            l.outside = &outside;
            c.start(l, tf);
            // Half a second in, all three variants are still waiting for their callback, so the
            // component goes away in the middle of the run.
            runner.StepFrames(2);
            // Removes just the component. The object and its transform stay, so the moves have a
            // living target and must still reach their end.
            if (destroy) scene.DestroyImmediate(l);
            runner.StepFrames(6);
            EXPECT_EQ(outside, destroy ? 0 : 1);
            // The delayed call moves nothing, so there is no position to check for it.
            if (std::string(c.name) != "delayed call") {
                EXPECT_GT(tf.Position().x, 0.99f) << "the tween itself ran on";
            }
            // All cases share one object, so a listener that was kept has to go before the next
            // case adds its own.
            if (!destroy) scene.DestroyImmediate(l);
            EXPECT_EQ(TweenSystem::Current().ActiveCount(), 0u);
        }
    }
}

// An unbound callback is still called, as long as its tween runs.
TEST(TweenCallback, UnboundCallbacksRunWhateverIsDestroyed) {
    HeadlessRunner runner(0.25f);
    Scene& scene = runner.GetScene();
    SceneObject& mover = scene.CreateObject("mover");
    Listener& l = mover.AddComponent<Listener>();
    int calls = 0;
    Tweens::Move(mover.GetTransform(), {1, 0, 0}, 1).OnDoneUnbound([&calls] { ++calls; });
    Tweens::DelayedCallUnbound(1, [&calls] { ++calls; });
    runner.Step();
    // Neither callback refers to the listener, so its removal has to leave both calls in place.
    // The move's target is the transform, which stays.
    scene.DestroyImmediate(l);
    runner.StepFrames(6);
    EXPECT_EQ(calls, 2);
}

TEST(TweenTarget, FloatSetterIsNeverCalledOnceItsTargetIsGone) {
    HeadlessRunner runner(0.25f);
    Scene& scene = runner.GetScene();
    SceneObject& o = scene.CreateObject("label");
    int writesAfter = 0;
    bool gone = false;
    Dial& d = o.AddComponent<Dial>();
    // The flag and the counter live in the test, not in the dial. A setter called too late is
    // therefore counted instead of writing into a destroyed component.
    Tweens::Float(d, [&d] { return d.value; },
                  [&](float v) {
                      if (gone) ++writesAfter;
                      else d.value = v;
                  },
                  1, 1);
    runner.Step();
    scene.DestroyImmediate(o);
    gone = true;
    runner.StepFrames(8);
    EXPECT_EQ(writesAfter, 0);
}

TEST(TweenHandle, AHandleDoesNotSeeTheNextTweenInItsRecord) {
    HeadlessRunner runner(0.25f);
    Transform& tf = runner.GetScene().CreateObject("o").GetTransform();
    Tween& first = Tweens::Move(tf, {1, 0, 0}, 0.25f);
    TweenRef firstRef(first), madeWhenDone;
    // This handle is taken from inside the callback, when the tween is already ending. It must
    // read empty from then on, and stay empty when the record gets a new tween.
    first.OnDoneUnbound([&] { madeWhenDone = TweenRef(first); });
    EXPECT_TRUE(firstRef);
    runner.Step();  // completes; the record goes back to the pool at the end of the update
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(madeWhenDone);
    Tween& second = Tweens::Move(tf, {2, 0, 0}, 0.25f);
    // This has to hold for the test to mean anything: with the same address in use again, a handle
    // that compared addresses alone would take the second tween for the first.
    ASSERT_EQ(&second, &first) << "the pool hands the same record out again";
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(madeWhenDone);
    EXPECT_TRUE(TweenRef(second));
}

TEST(TweenHandle, AHandleOutlivesItsEngine) {
    // Declared outside the block so that it is still there after the runner has been destroyed
    // with the delayed call pending.
    TweenRef ref;
    {
        HeadlessRunner runner(0.25f);
        ref = TweenRef(Tweens::DelayedCallUnbound(5, [] {}));
        EXPECT_TRUE(ref);
    }
    EXPECT_FALSE(ref);
    ref.Kill();  // harmless
}

TEST(TweenShake, EndsWhereItStartedAndStaysWithinItsStrength) {
    struct Case {
        float strength;
        int vibrato;
        float randomness;
        bool fadeOut;
    } cases[] = {{0.3f, 10, 90, true}, {0.3f, 10, 90, false}, {1, 3, 0, true}, {2, 25, 180, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "strength " << c.strength << " vibrato " << c.vibrato);
        // At 120 frames a second the 0.2 s shake is exactly 24 frames, the length of the loop
        // below.
        HeadlessRunner runner(1.0f / 120);
        Transform& cam = runner.GetScene().CreateObject("camera").GetTransform();
        // A start away from the origin shows that the shake is added to the position and that the
        // end is the start itself, not zero.
        const Vec3 start{1.25f, -3, 10};
        cam.SetPosition(start);
        Random::Seed(7);
        Tween& t = Tweens::ShakePosition(cam, 0.2f, c.strength, c.vibrato, c.randomness, false, c.fadeOut);
        // Checked before any frame runs, so the whole path is drawn when the tween is made: 20
        // draws for a vibrato of 10, 6 for 3. Drawing during frames would tie the path to the
        // frame rate.
        EXPECT_EQ(Random::DrawCount(), 2u * static_cast<uint64_t>(c.vibrato)) << "two draws per vibration";
        EXPECT_EQ(t.GetEase(), Ease::Linear);
        float largest = 0, largestLastQuarter = 0;
        for (int i = 0; i < 24; ++i) {
            runner.Step();
            const float off = (cam.Position() - start).Length();
            largest = std::max(largest, off);
            // Frames 18 to 23 are the last quarter of the shake, where a fading one must have lost
            // at least half its strength.
            if (i >= 18) largestLastQuarter = std::max(largestLastQuarter, off);
        }
        // The small factor allows for rounding in the measured length. The lower bound after it
        // keeps a shake that does nothing from passing.
        EXPECT_LE(largest, c.strength * 1.0001f);
        EXPECT_GT(largest, c.strength * 0.3f) << "it does shake";
        if (c.fadeOut) {
            EXPECT_LT(largestLastQuarter, c.strength * 0.5f) << "the strength falls off";
        }
        EXPECT_EQ(cam.Position(), start) << "exactly back at the start";
        EXPECT_FALSE(t.IsActive());
    }
}

TEST(TweenShake, SameSeedSamePathAndSnappingKeepsWholeOffsets) {
    // Builds a fresh runner for each call, so the seed and the snapping flag are all that differs
    // between two paths.
    auto path = [](uint64_t seed, bool snapping) {
        HeadlessRunner runner(1.0f / 60);
        Transform& cam = runner.GetScene().CreateObject("camera").GetTransform();
        cam.SetPosition({0.5f, 0, 0});
        Random::Seed(seed);
        Tweens::ShakePosition(cam, 0.5f, 3, 10, 90, snapping, true);
        std::vector<Vec3> out;
        for (int i = 0; i < 30; ++i) {
            runner.Step();
            out.push_back(cam.Position());
        }
        return out;
    };
    std::vector<Vec3> a = path(42, false), b = path(42, false), c = path(43, false);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (Vec3 p : path(42, true)) {
        // With a start of 0.5, whole offsets leave x half way between whole numbers. The test
        // would fail if snapping rounded the position rather than the offset.
        const Vec3 off = p - Vec3{0.5f, 0, 0};
        EXPECT_EQ(off.x, std::round(off.x));
        EXPECT_EQ(off.y, std::round(off.y));
        EXPECT_EQ(off.z, std::round(off.z));
    }
}

// More tweens at once than a block of the pool holds: the pool grows a block at a time, every
// tween runs to its own end, and one made before the pool grew is still the record it was
// (blocks never move; under the sanitizer a record in a freed block would be caught here).
TEST(TweenPool, GrowsBlockByBlockAndEarlierRecordsStayPut) {
    HeadlessRunner runner(0.1f);
    // The capacity of 256 expected below is four blocks of 64: 3 * 64 = 192 is too few for 200, so
    // a fourth is needed.
    constexpr int kCount = 200;  // three blocks and a part
    std::vector<Transform*> items;
    Tween* first = nullptr;
    for (int i = 0; i < kCount; ++i) {
        Transform& tf = runner.GetScene().CreateObject("item").GetTransform();
        Tween& t = Tweens::MoveX(tf, static_cast<float>(i + 1), 1).SetEase(Ease::Linear);
        // Keeps the address of the first record while the pool grows; it is used again after the
        // loop.
        if (!first) first = &t;
        items.push_back(&tf);
    }
    EXPECT_EQ(TweenSystem::Current().PoolCapacity(), 256u);
    first->SetDelay(2);  // within the call that made it, after the pool grew three times
    // 1.5 s is enough for the one-second tweens but less than the first one's 2 s delay, so that
    // one alone has not moved.
    runner.StepFrames(15);
    EXPECT_EQ(items[0]->Position().x, 0) << "the first tween waits out the delay set on it";
    for (int i = 1; i < kCount; ++i) ASSERT_EQ(items[i]->Position().x, static_cast<float>(i + 1)) << "item " << i;
    // Now 3.5 s have passed, beyond the 2 s + 1 s the first tween needs, and all 200 records are
    // free again.
    runner.StepFrames(20);
    EXPECT_EQ(items[0]->Position().x, 1);
    EXPECT_EQ(TweenSystem::Current().ActiveCount(), 0u);
}
