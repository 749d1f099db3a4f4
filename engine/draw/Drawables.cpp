/*
 * Keeps one list of drawable kinds, each tying a component class to its world and screen drawing
 * functions, and finds the entry for a given component. The built-in entries are small lambdas
 * that cast the component to its class and hand it to the matching FrameDraw method, most after a
 * visibility test. FrameDraw finds world components through Of, but walks Kinds itself for canvas
 * elements.
 */
#include "engine/draw/Drawables.h"

#include "engine/draw/FrameDraw.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace eng {

namespace {

// The engine's own drawables. Renderers draw only while visible; a label on a canvas draws in
// the screen pass, one elsewhere in the world.
std::vector<DrawableKind>& Table() {
    // Built on the first call, so a kind registered from a static initializer still finds the list
    // ready and lands after the built-in ones.
    static std::vector<DrawableKind> kinds = [] {
        std::vector<DrawableKind> k;
        auto add = [&k](ComponentTypeId type, DrawableKind::DrawFn world, DrawableKind::DrawFn screen) {
            k.push_back({type, std::move(world), std::move(screen)});
        };
        add(ComponentTypeIdOf<SpriteRenderer>(),
            [](FrameDraw& f, const Component& c, DrawTextures& t) {
                if (c.Visible()) f.AddSprite(static_cast<const SpriteRenderer&>(c), t);
            },
            {});
        add(ComponentTypeIdOf<TilemapRenderer>(),
            [](FrameDraw& f, const Component& c, DrawTextures& t) {
                if (c.Visible()) f.AddTilemap(static_cast<const TilemapRenderer&>(c), t);
            },
            {});
        add(ComponentTypeIdOf<ParticleEffect>(),
            [](FrameDraw& f, const Component& c, DrawTextures& t) { f.AddParticles(static_cast<const ParticleEffect&>(c), t); },
            {});
        add(ComponentTypeIdOf<Image>(), {},
            [](FrameDraw& f, const Component& c, DrawTextures& t) {
                if (c.Visible()) f.AddImage(static_cast<const Image&>(c), t);
            });
        add(ComponentTypeIdOf<Label>(),
            [](FrameDraw& f, const Component& c, DrawTextures&) {
                // A label under a canvas is left to the screen function below; without this test
                // it would be drawn in both passes.
                if (c.Visible() && !Canvas::Of(c.Owner())) f.AddWorldLabel(static_cast<const Label&>(c));
            },
            [](FrameDraw& f, const Component& c, DrawTextures&) {
                if (c.Visible()) f.AddLabelText(static_cast<const Label&>(c), f.ScreenList());
            });
        return k;
    }();
    return kinds;
}

}  // namespace

const std::vector<DrawableKind>& Drawables::Kinds() { return Table(); }

void Drawables::Add(DrawableKind kind) { Table().push_back(std::move(kind)); }

// The pointer leads into the vector, so a later Add, which may move the elements, can leave it
// dangling.
const DrawableKind* Drawables::Of(const Component& c) {
    for (const DrawableKind& k : Table())
        if (c.IsOfType(k.type)) return &k;
    return nullptr;
}

}  // namespace eng
