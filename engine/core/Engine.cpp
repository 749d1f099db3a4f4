#include "engine/core/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
Engine* g_engine = nullptr;
uint64_t g_lastSerial = 0;
}  // namespace

Engine::Engine() : previous_(g_engine), serial_(++g_lastSerial) {
    g_engine = this;
    scene_ = std::make_unique<Scene>();
}

Engine::~Engine() {
    // The scene goes first: its components may still talk to services while they go.
    scene_.reset();
    for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) hooks_[p].clear();
    // Services in reverse order of creation. Each leaves the table before it goes, so one that
    // logs or looks for another while it goes finds the table whole; one made meanwhile goes next.
    while (!serviceOrder_.empty()) {
        auto node = services_.extract(serviceOrder_.back());
        serviceOrder_.pop_back();
        serial_ = ++g_lastSerial;
        if (node) node.mapped().reset();
    }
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

namespace {
// Not through the log: the log itself asks for its engine's listeners.
void SayNoEngine(const char* what) {
    std::fprintf(stderr, "[error] no engine is running: %s was asked for outside one\n", what);
}
}  // namespace

void NoEngine(const char* what) {
#ifdef NDEBUG
    static bool told = false;
    if (!told) SayNoEngine(what);
    told = true;
#else
    SayNoEngine(what);
    std::abort();
#endif
}

Engine& Engine::Current() {
    if (!g_engine) {
        SayNoEngine("Engine::Current()");
        std::abort();
    }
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
