#pragma once
// A user-interface event (a button's click), on two signals: handlers set in the scene and
// handlers added by code, so code can replace its own handlers without touching the scene's.
// A handler added by code for a component is bound to it: once the component is destroyed the
// handler never runs again, in this event or in a copy of it.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Signal.h"

namespace eng {

template <class... A>
class UiEventOf {
public:
    using Handler = std::function<void(A...)>;

    UiEventOf() = default;
    // A copy (a cloned button) has the same handlers, each bound to the same owner as before:
    // the call still holds the original owner, never the owner's copy.
    UiEventOf(const UiEventOf& other) { CopyFrom(other); }
    UiEventOf& operator=(const UiEventOf& other) {
        if (this != &other) {
            scene_.clear();
            code_.clear();
            CopyFrom(other);
        }
        return *this;
    }

    // A handler that belongs to the scene's set-up (made in the editor or by the scene builder).
    void AddSceneHandler(Handler h) { scene_.push_back(Connect(sceneSignal_, std::move(h), nullptr)); }
    // A handler added by code at run time. Given an `owner` (the component that installed it),
    // the handler stops running once that owner is destroyed.
    void AddHandler(Handler h, const Object* owner = nullptr) { code_.push_back(Connect(codeSignal_, std::move(h), owner)); }
    // Removes every handler added by code; scene handlers stay.
    void RemoveAllHandlers() { code_.clear(); }

    // Runs the scene handlers, then the code handlers, in the order they were added. A handler
    // may add or remove handlers meanwhile: one removed does not run, one added runs from the
    // next invocation on.
    void Invoke(A... args) const {
        ++invocation_;
        ++running_;
        sceneSignal_(args...);
        codeSignal_(args...);
        --running_;
    }

    size_t SceneHandlerCount() const { return scene_.size(); }
    // Code handlers installed, a handler whose owner is gone included (it stays until replaced).
    size_t HandlerCount() const { return code_.size(); }

private:
    // The owner is kept by its identity, not as a handle, so a copy keeps the original's.
    struct Installed {
        Handler call;
        bool bound = false;
        uint32_t slot = 0, gen = 0;
        Connection connection;
    };
    Installed Connect(Signal<A...>& signal, Handler h, const Object* owner) {
        Installed in{std::move(h), owner != nullptr, owner ? owner->Slot() : 0, owner ? owner->Generation() : 0, {}};
        Rebind(signal, in);
        return in;
    }
    void Rebind(Signal<A...>& signal, Installed& in) {
        const uint64_t bornIn = running_ > 0 ? invocation_ : 0;  // the invocation it was added in
        in.connection = signal.Connect([this, bornIn, call = in.call, bound = in.bound, slot = in.slot, gen = in.gen](A... args) {
            if (bornIn == invocation_) return;
            if (!bound || Object::IsAlive(slot, gen)) call(args...);
        });
    }
    void CopyFrom(const UiEventOf& other) {
        auto copy = [this](Signal<A...>& signal, std::vector<Installed>& to, const std::vector<Installed>& from) {
            for (const Installed& in : from) {
                to.push_back({in.call, in.bound, in.slot, in.gen, {}});
                Rebind(signal, to.back());
            }
        };
        copy(sceneSignal_, scene_, other.scene_);
        copy(codeSignal_, code_, other.code_);
    }

    Signal<A...> sceneSignal_, codeSignal_;
    mutable uint64_t invocation_ = 0;  // invocations so far (0: none; handlers added outside one)
    mutable int running_ = 0;          // invocations under way
    std::vector<Installed> scene_, code_;  // each keeps its slot connected
};

using UiEvent = UiEventOf<>;

}  // namespace eng
