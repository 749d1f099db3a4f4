#include "engine/core/Engine.h"

#include <cassert>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
Engine* g_engine = nullptr;
}

Engine::Engine() : previous_(g_engine) {
    g_engine = this;
    scene_ = std::make_unique<Scene>();
}

Engine::~Engine() {
    // The scene goes first: its components may still talk to services while they go.
    scene_.reset();
    for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) hooks_[p].clear();
    // Services in reverse order of creation.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
    // Unlink from the chain of live engines wherever this one sits in it, so no engine is left
    // pointing at this one once it is gone.
    if (g_engine == this) {
        g_engine = previous_;
    } else {
        for (Engine* e = g_engine; e; e = e->previous_)
            if (e->previous_ == this) {
                e->previous_ = previous_;
                break;
            }
    }
}

void Engine::RunHooks(FramePhase p) {
    auto& list = hooks_[static_cast<int>(p)];
    for (size_t i = 0; i < list.size(); ++i) {
        try {
            list[i]();
        } catch (const std::exception& e) {
            Log::Error(std::string("frame work failed: ") + e.what());
        }
    }
}

Engine& Engine::Current() {
    assert(g_engine && "no engine");
    return *g_engine;
}

Engine* Engine::CurrentOrNull() { return g_engine; }

void Engine::Frame(float realDelta, bool drawn) {
    Scene& s = *scene_;
    drawn_ = drawn;
    Time::Advance(realDelta);
    RunHooks(FramePhase::Input);
    s.FinishLoading();
    s.RunFirstFrames();
    s.RunSteps();
    RunHooks(FramePhase::Tweens);
    s.RunAfterSteps();
    RunHooks(FramePhase::Physics);
    s.RunBeforeRender();
    RunHooks(FramePhase::Render);
    RunHooks(FramePhase::GuiBegin);
    s.RunDrawImmediate();
    RunHooks(FramePhase::GuiEnd);
    s.FlushDestroyed();
    RunHooks(FramePhase::EndFrame);
}

}  // namespace eng
