// How the frame grows with the scene: N of one kind of thing in an otherwise empty headless
// scene, N = 10 … 100,000, the cost of a frame divided by N.
//   objects: scene objects with one component that moves its transform every frame;
//   tweens:  one position tween each, on objects with no component of their own;
//   images:  interface images (a rectangle and an image each) under one canvas.
// Each figure is the best of several rounds (the machine may be busy). For instruction counts,
// which do not depend on the load, bench/scale_instructions.sh runs one kind and one N under
// callgrind, counting MeasuredScaleFrames only.
//
// Options: --kind objects|tweens|images and --n N (one case only), --frames F.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace {

class Mover : public eng::Behaviour<Mover> {
public:
    eng::Vec3 velocity{1, 0.5f, 0};
    void Step() override {
        eng::Transform& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() + velocity * eng::Time::DeltaTime());
    }
};

enum class Kind { Objects, Tweens, Images };
const char* const kKindNames[] = {"objects", "tweens", "images"};

void Build(eng::Scene& scene, Kind kind, int n) {
    eng::SceneObject* canvas = nullptr;
    if (kind == Kind::Images) {
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
    }
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i % 100), y = static_cast<float>(i / 100);
        switch (kind) {
            case Kind::Objects:
                scene.CreateObject("mover").AddComponent<Mover>();
                break;
            case Kind::Tweens: {
                eng::SceneObject& o = scene.CreateObject("tweened");
                eng::Tweens::Move(o.GetTransform(), {x, y, 0}, 1e6f);
                break;
            }
            case Kind::Images: {
                eng::SceneObject& o = scene.CreateObject("image", &canvas->GetTransform());
                auto& rect = o.AddComponent<eng::UiRect>();
                rect.anchoredPosition = {x * 19 - 950, y * 10 - 500};
                rect.size = {16, 8};
                o.AddComponent<eng::Image>().color = {0.8f, 0.3f, 0.2f, 1};
                break;
            }
        }
    }
}

}  // namespace

// The frames that are measured; a symbol of its own so callgrind can count just them.
extern "C" __attribute__((noinline)) void MeasuredScaleFrames(eng::HeadlessRunner* runner, int frames) {
    for (int i = 0; i < frames; ++i) runner->Step();
}

namespace {

// Nanoseconds per thing per frame, best of `rounds`.
double NsPerThing(Kind kind, int n, int frames, int rounds) {
    double best = std::numeric_limits<double>::max();
    for (int r = 0; r < rounds; ++r) {
        eng::HeadlessRunner runner;
        Build(runner.GetScene(), kind, n);
        runner.StepFrames(3);  // wake, first frames, tweens under way
        const auto t0 = std::chrono::steady_clock::now();
        MeasuredScaleFrames(&runner, frames);
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, ns / frames / n);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    int onlyKind = -1, onlyN = 0, frames = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--kind") == 0) {
            for (int k = 0; k < 3; ++k)
                if (std::strcmp(argv[i + 1], kKindNames[k]) == 0) onlyKind = k;
            if (onlyKind < 0) {
                std::fprintf(stderr, "scale_bench: --kind takes objects, tweens or images\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--n") == 0) {
            onlyN = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--frames") == 0) {
            frames = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "scale_bench: unknown option '%s'\n", argv[i]);
            return 2;
        }
    }
    eng::Log::SetEcho(false);
    if (onlyKind >= 0 && onlyN > 0) {
        const double ns = NsPerThing(static_cast<Kind>(onlyKind), onlyN, frames > 0 ? frames : 10, 1);
        std::printf("%s, N = %d: %.1f ns per %s and frame\n", kKindNames[onlyKind], onlyN, ns, kKindNames[onlyKind]);
        return 0;
    }
    std::printf("ns per thing and frame (best of 3 rounds)\n");
    std::printf("%8s %10s %10s %10s %16s\n", "N", "objects", "tweens", "images", "images/objects");
    for (int n : {10, 100, 1000, 10000, 100000}) {
        // About the same work for every N: many frames of a small scene, few of a large one.
        const int f = frames > 0 ? frames : std::clamp(2000000 / n, 5, 20000);
        double ns[3];
        for (int k = 0; k < 3; ++k) ns[k] = NsPerThing(static_cast<Kind>(k), n, f, 3);
        std::printf("%8d %10.1f %10.1f %10.1f %16.2f\n", n, ns[0], ns[1], ns[2], ns[2] / ns[0]);
    }
    return 0;
}
