#pragma once
// What a frame draws, worked out with no GPU: the scene walk, culling, sort keys and the texture
// runs of each pass, as DrawLists a renderer uploads and draws. The passes:
//   1. World: the world through the main camera: sprites, tile maps, particles and labels that
//      are not on a canvas, ordered by sorting layer, order in layer, then distance (farther
//      first), submission order between equals;
//   2. Screen: the canvases, lowest sort order first, each element before its children and
//      earlier siblings before later ones (the order the pointer test sees them in);
//   3. Gui: the immediate-mode labels of the frame, on top of everything.
// Particles take the sorting of the renderer on their object (or the nearest one above it),
// drawn just after it; without one they sort in the last sorting layer at order 0. World labels
// draw after every sorting layer. Without a font no text is drawn.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw/DrawList.h"
#include "engine/draw/TextLayout.h"
#include "engine/draw/TextureRegion.h"

namespace eng {

class Camera;
class Canvas;
class Image;
class Label;
class ParticleEffect;
class Scene;
class SceneObject;
class SpriteRenderer;
class TilemapRenderer;

// The textures a frame draws with: the renderer's atlas, or a stand-in.
class DrawTextures {
public:
    virtual ~DrawTextures() = default;
    // The texture of that name (a resource path without ".png"). The reference stays valid as
    // long as the textures do.
    virtual const TextureRegion& Get(const std::string& name) = 0;
    // The same, or null while the picture is still on its way (content that arrives after the
    // first frame): a sprite of it is then not drawn, and no one is told.
    virtual const TextureRegion* GetArrived(const std::string& name) { return &Get(name); }
    // A white patch (flat quads) and a soft round dot (particles).
    virtual const TextureRegion& White() const = 0;
    virtual const TextureRegion& Dot() const = 0;
};

struct FrameDrawDef {
    std::string spriteFolder = "Sprites";  // where an interface image's sprite is found
    bool additiveParticles = false;        // particles add light instead of covering
    // Text gets a drop shadow of this colour (its alpha times the text's), moved right and down
    // by `textShadowOffset` of the font size, so it reads over any background. Alpha 0: none.
    Color textShadow{0, 0, 0, 0.55f};
    float textShadowOffset = 0.05f;
};

class FrameDraw {
public:
    void Configure(const FrameDrawDef& def) { def_ = def; }
    // The font text is drawn with, and its picture among the textures; null: no text.
    void SetFont(std::shared_ptr<const FontAtlas> font, const TextureRegion& picture);
    bool HasFont() const { return font_ != nullptr; }

    // The world and screen passes of the scene, the world seen through `camera` (none: the
    // world pass is empty).
    void DrawScene(const Scene& scene, const Camera* camera, DrawTextures& textures);
    // The gui pass: this frame's immediate-mode labels.
    void DrawGui();

    const DrawList& World() const { return world_; }
    const DrawList& Screen() const { return screen_; }
    const DrawList& Gui() const { return gui_; }
    // Draw calls of the three passes.
    int DrawCallCount() const { return world_.DrawCallCount() + screen_.DrawCallCount() + gui_.DrawCallCount(); }
    // Pixels the three passes shade on a `screen` of pixels (the screen once is its area).
    double ShadedPixels(Vec2 screen) const {
        return world_.ShadedPixels(screen) + screen_.ShadedPixels(screen) + gui_.ShadedPixels(screen);
    }

    // --- for the drawables (see Drawables.h), while a pass is being made ---
    // The world pass: an item begins with BeginItem (its sort key), then its quads.
    DrawList& WorldList() { return world_; }
    DrawList& ScreenList() { return screen_; }
    // Distance along the camera's view, and whether four corners lie wholly off one side of it.
    float Depth(Vec3 world) const;
    bool OutsideView(const Vec3 (&corners)[4]) const;
    // The engine's own drawables.
    void AddSprite(const SpriteRenderer& r, DrawTextures& textures);
    void AddTilemap(const TilemapRenderer& r, DrawTextures& textures);
    void AddParticles(const ParticleEffect& p, DrawTextures& textures);
    void AddWorldLabel(const Label& label);
    void AddImage(const Image& image, DrawTextures& textures);
    void AddLabelText(const Label& label, DrawList& list);

private:
    void DrawWorld(const Scene& scene, const Camera& camera, DrawTextures& textures);
    void DrawCanvases(const Scene& scene, DrawTextures& textures);
    void DrawCanvasTree(const SceneObject& object, bool isRoot, DrawTextures& textures);
    void AddScreenText(const TextBlock& block, DrawList& list);
    // A glyph's corners: `place` maps a point of the block to the pass's space.
    template <class Place>
    void AddGlyphs(const TextBlock& block, DrawList& list, Place&& place);
    const TextureRegion& ImageTexture(const std::string& sprite, DrawTextures& textures);
    void ScreenMatrix(float (&m)[16]) const;

    FrameDrawDef def_;
    std::shared_ptr<const FontAtlas> font_;  // null: no text is drawn
    TextureRegion fontPicture_;              // the whole font picture among the textures
    TextLayout layout_;
    DrawList world_, screen_, gui_;

    // This frame's view of the world.
    float viewProjection_[16] = {};
    Vec3 cameraPosition_, cameraRight_, cameraUp_, cameraForward_;
    int particleLayer_ = 0;
    int labelLayer_ = 0;

    std::unordered_map<std::string, const TextureRegion*> imageTextures_;  // by image sprite name
    const DrawTextures* imagesOf_ = nullptr;  // the textures imageTextures_ points into
    struct CanvasEntry {
        const Canvas* canvas;
        int sortOrder;
        size_t index;
    };
    std::vector<CanvasEntry> canvases_;
    std::vector<TextSegment> segments_;
    Color outline_{0, 0, 0, 0};  // the outline of the label being laid out (alpha 0: none)
};

}  // namespace eng
