#pragma once
// A user-interface event (a button's click). Handlers set in the scene are kept apart from
// handlers added by code, so code can replace its own handlers without touching the scene's.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

template <class... A>
class UiEventOf {
public:
    using Handler = std::function<void(A...)>;

    // A handler that belongs to the scene's set-up (made in the editor or by the scene builder).
    void AddSceneHandler(Handler h) { sceneHandlers_.push_back(std::move(h)); }
    // A handler added by code at run time. Given an `owner` (the component that installed it),
    // the handler stops running once that owner is destroyed.
    void AddHandler(Handler h, const Object* owner = nullptr) { codeHandlers_.push_back({std::move(h), owner}); }
    // Removes every handler added by code; scene handlers stay.
    void RemoveAllHandlers() { codeHandlers_.clear(); }

    // Runs the scene handlers, then the code handlers, in the order they were added.
    // Copies first so a handler may change the lists.
    void Invoke(A... args) const {
        if (sceneHandlers_.empty() && codeHandlers_.empty()) return;
        auto scene = sceneHandlers_;
        auto code = codeHandlers_;
        for (auto& h : scene) h(args...);
        for (auto& h : code)
            if (h.OwnerAlive()) h.call(args...);
    }

    size_t SceneHandlerCount() const { return sceneHandlers_.size(); }
    size_t HandlerCount() const { return codeHandlers_.size(); }

private:
    std::vector<Handler> sceneHandlers_;
    // The owner is kept by its identity, not as a handle: a copy of the event (a cloned
    // button) must not hand the call to a copy of the owner, since the call still holds the
    // original.
    struct CodeHandler {
        CodeHandler(Handler h, const Object* owner)
            : call(std::move(h)), bound(owner != nullptr), slot(owner ? owner->Slot() : 0),
              gen(owner ? owner->Generation() : 0) {}
        bool OwnerAlive() const { return !bound || Object::IsAlive(slot, gen); }
        Handler call;
        bool bound;
        uint32_t slot, gen;
    };
    std::vector<CodeHandler> codeHandlers_;
};

using UiEvent = UiEventOf<>;

}  // namespace eng
