// Animation controllers: the bytes are a controller file, read by a controller on a small
// figure whose clips are the game's own. Whatever the file says, the states it gives must play:
// each names a real clip, and playing them and stepping a few frames is safe.
#include <cstdint>

#include "engine/anim/AnimationController.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr const char* kStates[] = {"Idle", "Arrow", "Attack", "Dodge", "Death", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The roots are the runner's engine's: it comes first.
    static eng::HeadlessRunner runner;
    static fuzz::ScratchRoot root;
    static const bool gameContent = (eng::Resources::AddRoot(DUEL_FUZZ_RESOURCES), true);
    (void)gameContent;
    fuzz::CleanLog log;
    root.Write("Animations/Controllers/Fuzz.json", data, size);

    eng::Scene& scene = runner.GetScene();
    eng::SceneObject& figure = scene.CreateObject("Hero");
    scene.CreateObject("body", &figure.GetTransform());
    auto& anim = figure.AddComponent<eng::AnimationController>();
    if (anim.LoadStates("Animations/Controllers/Fuzz.json")) {
        runner.StepFrames(2);  // wakes: the default state, if any, starts
        for (const char* state : kStates) {
            anim.Play(state);
            fuzz::Expect(!anim.HasState(state) || anim.CurrentState() == state, "a state it has does not play");
            runner.StepFrames(2);
        }
    }
    scene.DestroyImmediate(figure);
    return 0;
}
