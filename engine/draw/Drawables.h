#pragma once
// How each kind of component draws, said once where the kind is registered for drawing: a
// function for the world pass, one for a canvas element in the screen pass, or both. The frame
// walk finds a component's functions by its class, with no type test, so a new kind of drawable
// registers itself and changes nothing here. The engine's own kinds (sprites, tile maps,
// particles, labels, images) are registered from the start.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class DrawTextures;
class FrameDraw;

struct DrawableKind {
    using DrawFn = std::function<void(FrameDraw& frame, const Component& c, DrawTextures& textures)>;
    ComponentTypeId type = nullptr;
    DrawFn world;   // adds an enabled component of an active object to the world pass; empty: none
    DrawFn screen;  // adds a canvas element's component to the screen pass; empty: none
};

class Drawables {
public:
    template <class T>
    using Fn = void (*)(FrameDraw& frame, const T& c, DrawTextures& textures);
    // Registers how T (and what derives from it) draws; either function may be null. Register a
    // derived class before its base: the first registered class a component is of decides.
    template <class T>
    static void Register(Fn<T> world, Fn<T> screen) {
        auto wrap = [](Fn<T> f) -> DrawableKind::DrawFn {
            if (!f) return {};
            return [f](FrameDraw& frame, const Component& c, DrawTextures& t) { f(frame, static_cast<const T&>(c), t); };
        };
        Add({ComponentTypeIdOf<T>(), wrap(world), wrap(screen)});
    }
    // Every registered kind, in registration order. Grows only (kinds are never removed).
    static const std::vector<DrawableKind>& Kinds();
    // The kind a component draws as, or null when it does not draw.
    static const DrawableKind* Of(const Component& c);

private:
    static void Add(DrawableKind kind);
};

}  // namespace eng
