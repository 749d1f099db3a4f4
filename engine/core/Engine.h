#pragma once
// The engine: one scene, the engine services (tweens, input, physics, audio, rendering...)
// and the frame function. The frame is one call that returns: the browser cannot block in a
// loop, so nothing in the engine may. See Scene.h for the order of the steps.
#include <deque>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"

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

// Base of an engine service: lives as long as its engine.
class EngineService {
public:
    virtual ~EngineService() = default;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine most recently made and still alive. Asserts there is one.
    static Engine& Current();
    static bool Exists();

    Scene& GetScene() { return *scene_; }

    // The service of type T, made on first use (T derives from EngineService and has a
    // constructor taking Engine&).
    template <class T>
    T& Get() {
        auto it = services_.find(typeid(T));
        if (it != services_.end()) return static_cast<T&>(*it->second);
        auto s = std::make_unique<T>(*this);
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

    // Work a service does at a point of every frame; hooks of one phase run in the order added.
    using Hook = std::function<void()>;
    void AddHook(FramePhase phase, Hook hook) { hooks_[static_cast<int>(phase)].push_back(std::move(hook)); }

    // One frame that lasted `realDelta` seconds of real time.
    void Frame(float realDelta);

private:
    // By index over a deque: a service made inside a hook may add hooks of its own, and a
    // deque keeps the running one in place while it grows.
    // A hook that throws is logged and the frame goes on.
    void RunHooks(FramePhase p);
    std::unique_ptr<Scene> scene_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
    std::vector<std::type_index> serviceOrder_;
    std::deque<Hook> hooks_[static_cast<int>(FramePhase::Count)];
    Engine* previous_ = nullptr;
};

}  // namespace eng
