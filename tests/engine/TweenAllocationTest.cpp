// The per-frame update of running tweens allocates nothing: the global allocator is counted
// while the tweening phase runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace {
// Replaces the global new and delete of the whole test program to count allocations while a flag
// is raised, and shows that running tweens need none per frame. Two hooks in the tweening phase
// raise and lower the flag around the tween update, which keeps the rest of the frame out of the
// count. The test lets a mix of tweens start, clears the counter and then steps 120 frames.
bool g_counting = false;
long g_allocations = 0;

void* Allocate(std::size_t size) {
    if (g_counting) ++g_allocations;
    // malloc may return null for a size of 0, which would look like a failure, so at least one
    // byte is requested.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Each form of new here takes its block from malloc, so each form of delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The library's temporary buffers use the nothrow forms; they must pair with ours too.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace eng;

namespace {

class Holder : public Behaviour<Holder> {
public:
    float alpha = 1;
    Vec3 offset;
};

}  // namespace

TEST(TweenPool, RunningTweensAllocateNothingPerFrame) {
    HeadlessRunner runner(1.0f / 60);
    Engine& engine = runner.GetEngine();
    // Hooks of one phase run in the order added: these two bracket the tween update.
    engine.AddHook(FramePhase::Tweens, [] { g_counting = true; });
    // The place of this line matters: the tween update has to fall between the two hooks, or the
    // counter would miss it.
    TweenSystem& tweens = TweenSystem::Current();
    engine.AddHook(FramePhase::Tweens, [] { g_counting = false; });

    Scene& scene = runner.GetScene();
    for (int i = 0; i < 40; ++i) {
        SceneObject& o = scene.CreateObject("item");
        Transform& tf = o.GetTransform();
        Holder& h = o.AddComponent<Holder>();
        // Over 40 objects, cases 0 to 3 come up seven times each and cases 4 and 5 six times each.
        switch (i % 6) {
            case 0: Tweens::Move(tf, {5, 5, 5}, 10); break;
            case 1: Tweens::MoveX(tf, -5, 10).SetRealTime(); break;
            case 2: Tweens::Scale(tf, {2, 2, 2}, 10).SetDelay(0.2f); break;
            case 3: Tweens::ShakePosition(tf, 10, 0.3f, 50, 90, false, true); break;
            case 4:
                Tweens::Float(h, [&h] { return h.alpha; }, [&h](float a) { h.alpha = a; }, 0, 10);
                break;
            case 5: {
                Sequence& seq = Tweens::NewSequence();
                seq.Insert(0, Tweens::Vector(h, [&h] { return h.offset; }, [&h](Vec3 v) { h.offset = v; },
                                             {0, 1, 1}, 5))
                    .Insert(0.1f, Tweens::Move(tf, {1, 0, 0}, 5).SetRelative())
                    .Append(Tweens::Scale(tf, {0, 0, 0}, 5));
                break;
            }
        }
    }
    Tweens::DelayedCallUnbound(30, [] {});
    runner.StepFrames(3);  // everything started, warm
    // A sequence counts as one whatever it contains, so 40 objects and the delayed call make 41.
    ASSERT_EQ(tweens.ActiveCount(), 41u);

    g_allocations = 0;
    runner.StepFrames(120);
    EXPECT_EQ(g_allocations, 0);
    // The 123 frames cover about two seconds. An unchanged count shows that no tween ended, so the
    // zero above was measured with all of them running.
    EXPECT_EQ(tweens.ActiveCount(), 41u);
}
