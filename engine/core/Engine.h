#pragma once
// The engine: one scene, the engine services (tweens, input, physics, audio, rendering...)
// and the frame function. The frame is one call that returns: the browser cannot block in a
// loop, so nothing in the engine may. See Scene.h for the order of the steps.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace eng {

// Points in the frame where engine services plug in their work.
enum class FramePhase {
    Input,        // 1: after the clocks advanced
    Tweens,       // 5: after the per-frame steps
    Physics,      // 7: after the after-every-frame steps
    Render,       // 8: after the before-render steps
    GuiBegin,     // 8: before the immediate-mode pass
    GuiEnd,       // 8: after it
    EndFrame,     // after removals (9)
    Count
};

// Base of an engine service or of a piece of engine-owned state: lives as long as its engine.
class EngineService {
public:
    virtual ~EngineService() = default;
};

class Engine;
template <class T>
T& OwnedState();

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine most recently made and still alive, whatever order engines go in. With none,
    // stops the program with a line naming the mistake (in every build: there is nothing to
    // stand in for an engine).
    static Engine& Current();
    static bool Exists() { return CurrentOrNull() != nullptr; }
    static Engine* CurrentOrNull();

    Scene& GetScene() { return *scene_; }
    // The scene, or null while the engine is taking it down.
    Scene* SceneOrNull() { return scene_.get(); }

    // The state every engine starts afresh; the static accessors (Time, Random, Layers,
    // Application) forward to the current engine's.
    Time::Clocks& Clocks() { return clocks_; }
    Random::Generator& RandomGenerator() { return random_; }
    Layers::Names& LayerNames() { return layerNames_; }
    bool& QuitFlag() { return quitRequested_; }

    // The service of type T, made on first use (T derives from EngineService and has a
    // constructor taking Engine&, or a default one).
    template <class T>
    T& Get() {
        auto it = services_.find(typeid(T));
        if (it != services_.end()) return static_cast<T&>(*it->second);
        std::unique_ptr<T> s;
        if constexpr (std::is_constructible_v<T, Engine&>)
            s = std::make_unique<T>(*this);
        else
            s = std::make_unique<T>();
        T& ref = *s;
        services_.emplace(typeid(T), std::move(s));
        serviceOrder_.push_back(typeid(T));
        return ref;
    }
    template <class T>
    T* Find() {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Never the same for two engines, and renewed whenever one of this engine's services goes:
    // a service found under one serial is alive while the engine's serial is still that one.
    uint64_t Serial() const { return serial_; }

    // Work a service does at a point of every frame; hooks of one phase run in the order added.
    using Hook = std::function<void()>;
    void AddHook(FramePhase phase, Hook hook) { hooks_[static_cast<int>(phase)].push_back(std::move(hook)); }

    // One frame that lasted `realDelta` seconds of real time. A frame not `drawn` (a step a
    // window or a page catches up with before the one it shows) runs every step but the
    // drawing: the renderer leaves it out.
    void Frame(float realDelta, bool drawn = true);
    // Whether the frame running now is to be drawn.
    bool FrameDrawn() const { return drawn_; }

private:
    // By index over a deque: a service made inside a hook may add hooks of its own, and a
    // deque keeps the running one in place while it grows.
    // A hook that throws is logged and the frame goes on.
    void RunHooks(FramePhase p);
    std::unique_ptr<Scene> scene_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
    std::vector<std::type_index> serviceOrder_;
    std::deque<Hook> hooks_[static_cast<int>(FramePhase::Count)];
    Time::Clocks clocks_;
    Random::Generator random_;
    Layers::Names layerNames_;
    bool quitRequested_ = false;
    bool drawn_ = true;
    // The engine made before this one and still alive: the chain Current() falls back along.
    Engine* previous_ = nullptr;
    uint64_t serial_;
};

// Says that `what` was asked of the engine while none runs: a mistake of the caller (a tool or a
// test that needs engine services makes an engine first). A debug build stops here with that
// line; a release build writes it once to standard error and the caller goes on with a stand-in.
void NoEngine(const char* what);

// The current engine's state of type T (an EngineService with a default constructor), made on
// first use. Outside any engine it is a mistake (see NoEngine); the stand-in a release build goes
// on with is one T for the whole process.
template <class T>
T& OwnedState() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        NoEngine(__PRETTY_FUNCTION__);
        static T standIn;
        return standIn;
    }
    // Asked for many times a frame (the managers, the content lists): the T found last stays
    // good, with no table look-up, while the engine's serial holds.
    static uint64_t serial = 0;
    static T* found = nullptr;
    if (e->Serial() != serial) {
        found = &e->Get<T>();
        serial = e->Serial();
    }
    return *found;
}

// A part every engine has (its clocks, its random generator...) through the member that gives
// it, for the static accessors; outside any engine as OwnedState above.
template <auto Member>
auto& EnginePart(const char* what) {
    if (Engine* e = Engine::CurrentOrNull()) return (e->*Member)();
    NoEngine(what);
    static std::remove_reference_t<decltype((std::declval<Engine&>().*Member)())> standIn{};
    return standIn;
}

}  // namespace eng
