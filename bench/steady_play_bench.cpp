// Allocations and frame time of steady play. Every operator new of this program is counted.
// After a warm-up the automatic player plays a long match (healths too large for it to end):
//   (a) frames in which nothing is cloned or removed should allocate nothing; when one does,
//       the stacks of those allocations are printed with file and line;
//   (b) a clone of a projectile, a hit effect and a popup costs a small, fixed number.
// Then Google Benchmark times one frame of that match.
//
// Options: --frames-seconds S (default 60) for the length of (a); any --benchmark_* option.
// Under gdb, `break BenchAllocInSteadyFrame` stops at each allocation of a frame being watched
// (the frame may still turn out to clone something).
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BenchDuel.h"
#include "Scripts/Core/Entity.h"
#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/Hero.h"
#include "Scripts/Core/HitEffect.h"
#include "Scripts/Core/Player.h"
#include "Scripts/Core/StraightEffect.h"
#include "Scripts/Mgr/PopupMgr.h"
#include "app/AutoPlayer.h"
#include "app/DuelScene.h"
#include "engine/audio/Audio.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"

// ---------------------------------------------------------------------------------------------
// The counting allocator.

namespace {

std::atomic<uint64_t> g_allocs{0};

// Stacks of the allocations of the frame being watched, kept without allocating.
constexpr int kDepth = 14;
constexpr int kMaxStacks = 256;
struct Stack {
    void* frames[kDepth];
    int depth;
};
Stack g_stacks[kMaxStacks];
int g_stackCount = 0;
bool g_watch = false;
bool g_inHook = false;

}  // namespace

extern "C" __attribute__((noinline)) void BenchAllocInSteadyFrame() { asm volatile(""); }

namespace {

void* Counted(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (g_watch && !g_inHook) {
        g_inHook = true;
        BenchAllocInSteadyFrame();
        if (g_stackCount < kMaxStacks) {
            Stack& s = g_stacks[g_stackCount++];
            s.depth = backtrace(s.frames, kDepth);
        }
        g_inHook = false;
    }
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void* CountedAligned(std::size_t n, std::align_val_t a) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    void* p = nullptr;
    const std::size_t align = std::max(static_cast<std::size_t>(a), sizeof(void*));
    if (posix_memalign(&p, align, n ? n : 1) != 0) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t n) { return Counted(n); }
void* operator new[](std::size_t n) { return Counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Counted(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Counted(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) { return CountedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return CountedAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

uint64_t Allocs() { return g_allocs.load(std::memory_order_relaxed); }

// ---------------------------------------------------------------------------------------------
// Call sites: return addresses of this program turned into "function at file:line".

uintptr_t ProgramBase() {
    static uintptr_t base = [] {
        uintptr_t b = 0;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* out) {
                *static_cast<uintptr_t*>(out) = info->dlpi_addr;
                return 1;  // the first entry is the program itself
            },
            &b);
        return b;
    }();
    return base;
}

std::map<void*, std::string> Symbolize(const std::vector<void*>& addresses) {
    std::map<void*, std::string> names;
    if (addresses.empty()) return names;
    std::string cmd = "addr2line -C -f -p -e /proc/" + std::to_string(getpid()) + "/exe";
    char buf[32];
    for (void* a : addresses) {
        std::snprintf(buf, sizeof buf, " 0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(a) - ProgramBase() - 1));
        cmd += buf;
    }
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return names;
    char line[1024];
    for (void* a : addresses) {
        if (!std::fgets(line, sizeof line, pipe)) break;
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        names[a] = s;
    }
    pclose(pipe);
    return names;
}

// Prints the stacks caught, the same stacks together, most frequent first.
void PrintStacks() {
    std::map<std::vector<void*>, int> same;
    for (int i = 0; i < g_stackCount; ++i) {
        const Stack& s = g_stacks[i];
        // Frames 0 and 1 are the allocator itself.
        std::vector<void*> key(s.frames + std::min(2, s.depth), s.frames + s.depth);
        ++same[key];
    }
    std::vector<void*> all;
    for (const auto& [stack, n] : same) all.insert(all.end(), stack.begin(), stack.end());
    std::map<void*, std::string> names = Symbolize(all);
    std::vector<std::pair<int, std::vector<void*>>> order;
    for (const auto& [stack, n] : same) order.push_back({n, stack});
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [n, stack] : order) {
        std::printf("    %d x\n", n);
        for (void* a : stack) {
            const std::string& name = names[a];
            if (name.empty() || name.rfind("??", 0) == 0) continue;  // outside this program
            std::printf("      %s\n", name.c_str());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The duel.

using bench::Duel;
using bench::kDt;

// Counts the notices of a frame; the listeners themselves never allocate.
struct FrameNotices {
    int clones = 0;  // a projectile launched, a popup shown, a projectile landed (it goes)
    int other = 0;   // actions, sounds, cues, damage, music

    void Reset() { clones = other = 0; }

    eng::Connection connections[8] = {
        GameEvents::Current().launched.Connect([this](ProjectileKind, const Entity&) { ++clones; }),
        GameEvents::Current().popupShown.Connect([this](std::string_view) { ++clones; }),
        GameEvents::Current().landed.Connect([this](ProjectileKind, const Entity&, bool) { ++clones; }),
        GameEvents::Current().actionStarted.Connect([this](const Entity&, State) { ++other; }),
        GameEvents::Current().cuePlayed.Connect([this](int) { ++other; }),
        GameEvents::Current().damaged.Connect([this](const Entity&, int, int) { ++other; }),
        GameEvents::Current().musicStarted.Connect([this](std::string_view) { ++other; }),
        eng::Audio::Current().played.Connect([this](const eng::AudioPlay&) { ++other; }),
    };
};

struct SteadyFigures {
    int frames = 0;
    int steadyFrames = 0;        // nothing cloned or removed
    uint64_t steadyAllocs = 0;
    int steadyFramesAllocating = 0;
    uint64_t steadyMost = 0;
    int quietFrames = 0;         // steady, and no notice at all
    uint64_t quietAllocs = 0;
    int busyFrames = 0;          // something cloned or removed
    uint64_t busyAllocs = 0;
};

SteadyFigures MeasureSteady(Duel& duel, float seconds) {
    SteadyFigures f;
    FrameNotices notices;
    const int frames = static_cast<int>(seconds / kDt);
    for (int i = 0; i < frames; ++i) {
        const size_t before = duel.GetScene().ObjectCount();
        notices.Reset();
        g_stackCount = 0;
        g_watch = true;
        const uint64_t a0 = Allocs();
        duel.runner.Step();
        const uint64_t n = Allocs() - a0;
        g_watch = false;
        ++f.frames;
        const bool steady = notices.clones == 0 && duel.GetScene().ObjectCount() == before;
        if (!steady) {
            ++f.busyFrames;
            f.busyAllocs += n;
            continue;
        }
        ++f.steadyFrames;
        f.steadyAllocs += n;
        if (n) {
            ++f.steadyFramesAllocating;
            if (f.steadyFramesAllocating <= 3) {
                std::printf("  frame %llu allocated %llu times; where:\n", static_cast<unsigned long long>(eng::Time::FrameCount()),
                            static_cast<unsigned long long>(n));
                g_stackCount = std::min(g_stackCount, kMaxStacks);
                PrintStacks();
            }
        }
        f.steadyMost = std::max(f.steadyMost, n);
        if (notices.other == 0) {
            ++f.quietFrames;
            f.quietAllocs += n;
        }
    }
    return f;
}

void PrintSteady(const char* title, const SteadyFigures& f) {
    std::printf("%s: %d frames\n", title, f.frames);
    std::printf("  (a) frames with nothing cloned or removed: %d, allocations in them: %llu "
                "(frames that allocated: %d, most in one frame: %llu)\n",
                f.steadyFrames, static_cast<unsigned long long>(f.steadyAllocs), f.steadyFramesAllocating,
                static_cast<unsigned long long>(f.steadyMost));
    std::printf("      of them with no notice at all: %d, allocations: %llu; with actions, sounds or cues: %d, allocations: %llu\n",
                f.quietFrames, static_cast<unsigned long long>(f.quietAllocs), f.steadyFrames - f.quietFrames,
                static_cast<unsigned long long>(f.steadyAllocs - f.quietAllocs));
    std::printf("      frames that cloned or removed something: %d, allocations: %llu (%.1f a frame)\n", f.busyFrames,
                static_cast<unsigned long long>(f.busyAllocs),
                f.busyFrames ? static_cast<double>(f.busyAllocs) / f.busyFrames : 0.0);
}

// (b): the cost of one clone, made by the game's own calls, and of the frame that follows
// (its wake and first step), measured with the match over and the scene at rest.
void MeasureClones(Duel& duel) {
    eng::Scene& scene = duel.GetScene();
    scene.DestroyImmediate(duel.autoPlayer->Owner());
    duel.refs.player->EndGame();
    duel.runner.RunFor(3);  // flights land, effects and popups go
    uint64_t a0 = Allocs();
    duel.runner.StepFrames(60);
    const uint64_t rest = Allocs() - a0;
    std::printf("(b) clones, the match over and the scene at rest (%llu allocations in 60 frames of rest)\n",
                static_cast<unsigned long long>(rest));

    Entity& hero = *duel.refs.hero;
    struct Kind {
        const char* name;
        std::function<eng::SceneObject&()> make;
    } kinds[] = {
        {"projectile (strike)", [&]() -> eng::SceneObject& {
             StraightEffect& fx = scene.CloneComponent(*hero.straightEffect);
             fx.SetData(hero);
             return fx.Owner();
         }},
        {"hit effect", [&]() -> eng::SceneObject& {
             HitEffect& fx = scene.CloneComponent(*hero.straightEffect->hitEffect);
             fx.SetData(hero.attackPoint->Position());
             return fx.Owner();
         }},
        {"popup", [&]() -> eng::SceneObject& {
             static const std::string hint = "攻击";
             const size_t before = scene.ObjectCount();
             PopupMgr::I()->ShowPopup(hint);
             return *scene.ObjectAt(before);
         }},
    };
    for (Kind& k : kinds) {
        std::printf("  %-20s", k.name);
        for (int i = 0; i < 5; ++i) {
            a0 = Allocs();
            eng::SceneObject& o = k.make();
            const uint64_t clone = Allocs() - a0;
            a0 = Allocs();
            duel.runner.Step();
            const uint64_t first = Allocs() - a0;
            a0 = Allocs();
            scene.Destroy(o);
            duel.runner.Step();
            const uint64_t gone = Allocs() - a0;
            std::printf("  clone %llu + first frame %llu + removal %llu",
                        static_cast<unsigned long long>(clone), static_cast<unsigned long long>(first),
                        static_cast<unsigned long long>(gone));
            if (i == 0) std::printf("  |");
        }
        std::printf("\n");
    }
}

// ---------------------------------------------------------------------------------------------
// Timing.

std::unique_ptr<Duel> g_timed;

void BM_SteadyPlayFrame(benchmark::State& state) {
    const uint64_t a0 = Allocs();
    for (auto _ : state) g_timed->runner.Step();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(Allocs() - a0), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SteadyPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    float seconds = 60;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames-seconds") == 0 && i + 1 < argc)
            seconds = std::strtof(argv[++i], nullptr);
        else
            rest.push_back(argv[i]);
    }
    eng::Log::SetEcho(false);
    {
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder before anything is watched
    }

    {
        Duel duel;
        if (!duel.WarmUp(5)) {
            std::fprintf(stderr, "steady_play_bench: the match did not start\n");
            return 1;
        }
        std::printf("Steady play at skill 0.8, 1/60 s frames, after the start and 5 s of warm-up\n");
        PrintSteady("(a) a running match", MeasureSteady(duel, seconds));
        duel.refs.player->BoosPlus();
        duel.runner.RunFor(3);
        PrintSteady("(a) the boss phase", MeasureSteady(duel, seconds / 2));
        MeasureClones(duel);
    }

    g_timed = std::make_unique<Duel>();
    if (!g_timed->WarmUp(5)) return 1;
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_timed.reset();
    return 0;
}
