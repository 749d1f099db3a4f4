#pragma once
// The OpenGL ES 2.0 renderer (WebGL 1 feature set). Each frame, at FramePhase::Render, it
// clears to the main camera's background colour and draws:
//   1. the world through the main camera: sprites, tile maps, particles and labels that are not
//      on a canvas, ordered by sorting layer, order in layer, then distance (farther first);
//   2. the canvases, lowest sort order first, each element before its children and earlier
//      siblings before later ones (the order the pointer test sees them in);
// and at FramePhase::GuiEnd the immediate-mode labels of the frame, on top of everything.
// Particles take the sorting of the renderer on their object (or the nearest one above it),
// drawn just after it; without one they sort in the last sorting layer at order 0. World labels
// draw after every sorting layer. Textures and the font load at the first frame drawn, from
// the resource roots; without the font no text is drawn. Swapping buffers is the window's
// business, after the frame.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/SpriteBatch.h"
#include "engine/platform/TextLayout.h"
#include "engine/platform/TextureCache.h"

namespace eng {

class Camera;
class Canvas;
class Label;
class ParticleEffect;
class SceneObject;
class SpriteRenderer;
class TilemapRenderer;
class Transform;

struct RendererDef {
    std::string spriteFolder = "Sprites";  // every PNG in it is packed at the first frame
    std::string font{FontAtlas::kDefaultFile};  // the baked font's description; its picture beside it
    bool additiveParticles = false;        // particles add light instead of covering
    // Text gets a drop shadow of this colour (its alpha times the text's), moved right and down
    // by `textShadowOffset` of the font size, so it reads over any background. Alpha 0: none.
    Color textShadow{0, 0, 0, 0.55f};
    float textShadowOffset = 0.05f;
    TextureAtlasDef atlas;
};

class GlRenderer : public EngineService {
public:
    // Needs the GL context current, now and until the engine goes. Registers the drawing hooks.
    explicit GlRenderer(Engine& engine);
    ~GlRenderer() override;

    // Settings for the content it loads; call before the first frame.
    void Configure(const RendererDef& def) { def_ = def; }
    // Draws the world through `camera` instead of the scene's main camera (the editor's own
    // view, on an object outside the scene); null goes back to the main camera. The camera
    // must stay alive while it is set.
    void SetViewCamera(const Camera* camera) { viewCamera_ = camera; }
    // Whether the GPU took the shader and buffers (otherwise frames draw nothing).
    bool Ready() const { return ready_; }

    // Draw calls and quads of the last frame drawn.
    const BatchStats& LastFrameStats() const { return lastFrame_; }
    // The texture atlas pages in use (for reports).
    int TexturePages() const { return textures_.Atlas().PageCount(); }

    static GlRenderer& Current() { return Engine::Current().Get<GlRenderer>(); }

private:
    void LoadContent();
    void LoadFont(std::vector<TextureCache::NamedImage>& images);
    void DrawFrame();
    void DrawGui();

    // World pass.
    void DrawWorld(const Camera& camera);
    void AddSprite(const SpriteRenderer& r);
    void AddTilemap(const TilemapRenderer& r);
    void AddParticles(const ParticleEffect& p);
    void AddWorldLabel(const Label& label);
    bool OutsideView(const Vec3 (&corners)[4]) const;
    float Depth(Vec3 world) const;

    // Screen passes.
    void DrawCanvases();
    void DrawCanvasTree(const SceneObject& object, bool isRoot);
    void AddLabelText(const Label& label);
    void AddScreenText(const TextBlock& block);
    // A glyph's corners: `place` maps a point of the block to the pass's space.
    template <class Place>
    void AddGlyphs(const TextBlock& block, Place&& place);
    const TextureRegion& ImageTexture(const std::string& sprite);
    void ScreenMatrix(float (&m)[16]) const;

    Engine& engine_;
    RendererDef def_;
    const Camera* viewCamera_ = nullptr;
    bool ready_ = false;
    bool contentLoaded_ = false;
    SpriteBatch batch_;
    TextureCache textures_;
    std::shared_ptr<const FontAtlas> font_;  // null: no text is drawn
    TextureRegion fontPicture_;              // the whole font picture in the atlas
    TextLayout layout_;

    // This frame's view of the world.
    float viewProjection_[16] = {};
    Vec3 cameraPosition_, cameraRight_, cameraUp_, cameraForward_;
    int particleLayer_ = 0;
    int labelLayer_ = 0;

    std::unordered_map<std::string, const TextureRegion*> imageTextures_;  // by image sprite name
    struct CanvasEntry {
        const Canvas* canvas;
        int sortOrder;
        size_t index;
    };
    std::vector<CanvasEntry> canvases_;
    std::vector<TextSegment> segments_;
    BatchStats lastFrame_;
};

}  // namespace eng
