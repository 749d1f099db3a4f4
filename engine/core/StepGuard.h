#pragma once
// Runs one step of a component so that a failure inside it cannot take the frame down: the
// error is logged with the object's name and the step, and the frame goes on.
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace eng {

template <class F>
void GuardedStep(Component& c, const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        std::string where = c.HasOwner() ? c.Owner().Name() : std::string("?");
        Log::Error(where + ": " + step + " failed: " + e.what());
    }
}

}  // namespace eng
