#pragma once
// A user-interface event (a button's click). Handlers set in the scene are kept apart from
// handlers added by code, so code can replace its own handlers without touching the scene's.
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class... A>
class UiEventOf {
public:
    using Handler = std::function<void(A...)>;

    // A handler that belongs to the scene's set-up (made in the editor or by the scene builder).
    void AddSceneHandler(Handler h) { sceneHandlers_.push_back(std::move(h)); }
    // A handler added by code at run time.
    void AddHandler(Handler h) { codeHandlers_.push_back(std::move(h)); }
    // Removes every handler added by code; scene handlers stay.
    void RemoveAllHandlers() { codeHandlers_.clear(); }

    // Runs the scene handlers, then the code handlers, in the order they were added.
    // Copies first so a handler may change the lists.
    void Invoke(A... args) const {
        if (sceneHandlers_.empty() && codeHandlers_.empty()) return;
        auto scene = sceneHandlers_;
        auto code = codeHandlers_;
        for (auto& h : scene) h(args...);
        for (auto& h : code) h(args...);
    }

    size_t SceneHandlerCount() const { return sceneHandlers_.size(); }
    size_t HandlerCount() const { return codeHandlers_.size(); }

private:
    std::vector<Handler> sceneHandlers_;
    std::vector<Handler> codeHandlers_;
};

using UiEvent = UiEventOf<>;

}  // namespace eng
