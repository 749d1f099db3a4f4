#pragma once
// The OpenGL ES 2.0 renderer (WebGL 1 feature set): uploads textures and draws what FrameDraw
// works out. Each frame, at FramePhase::Render, it works out the world and screen passes; at
// FramePhase::GuiEnd the immediate-mode labels' pass, and then it clears to the main camera's
// background colour and draws the three, the labels on top of everything (the passes and
// their order are told in FrameDraw.h). Textures
// and the font load at the first frame drawn, from the resource roots (the atlas packed at
// build time while it is current); without the font no text is drawn. Swapping buffers is the
// window's business, after the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/draw/FrameDraw.h"
#include "engine/platform/SpriteBatch.h"
#include "engine/platform/TextureCache.h"

namespace eng {

struct RendererDef {
    std::string spriteFolder = "Sprites";  // every PNG in it is packed at the first frame
    // The same pictures packed at build time (a resource path; "" packs them at start): used
    // while it still stands for the folder's files and the font's picture.
    std::string packedAtlas = "Atlas/sprites.json";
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
    void Configure(const RendererDef& def);
    const RendererDef& Settings() const { return def_; }
    // Draws the world through `camera` instead of the scene's main camera (the editor's own
    // view, on an object outside the scene); null goes back to the main camera. The camera
    // must stay alive while it is set.
    void SetViewCamera(const Camera* camera) { viewCamera_ = camera; }
    // Whether the GPU took the shader and buffers (otherwise frames draw nothing).
    bool Ready() const { return ready_; }

    // Draw calls and quads of the last frame drawn.
    const BatchStats& LastFrameStats() const { return lastFrame_; }

    // A frame that would draw exactly what the last one drew (a paused game) is not drawn again,
    // and DrewLastFrame() says so, so that its window need not swap either. Off by default;
    // whoever reads the frame back (screenshots) leaves it off.
    void SkipUnchangedFrames(bool on) { skipUnchanged_ = on; }
    bool DrewLastFrame() const { return drewLastFrame_; }
    uint64_t FramesDrawn() const { return framesDrawn_; }
    // Frames drawn on a cleared screen: those whose opaque quads left some of it uncovered.
    uint64_t FramesCleared() const { return clears_; }
    // The next frame is drawn whatever it holds (the window's picture was lost).
    void RequestRedraw() { redrawRequested_ = true; }
    // The texture atlas pages in use (for reports).
    int TexturePages() const { return textures_.Atlas().PageCount(); }
    // Where the texture of that name (a sprite's Texture()) sits in the atlas, or null while it
    // is not loaded. Good until the next frame (the editor's thumbnails).
    const TextureRegion* FindTexture(const std::string& name) const { return textures_.Find(name); }

    static GlRenderer& Current() { return Engine::Current().Get<GlRenderer>(); }

private:
    void LoadContent();
    void DrawFrame();
    void DrawGui();
    // What the frame would draw, hashed: the screen, the background and the three passes.
    uint64_t FrameSignature() const;

    Engine& engine_;
    RendererDef def_;
    const Camera* viewCamera_ = nullptr;
    bool ready_ = false;
    bool contentLoaded_ = false;
    SpriteBatch batch_;
    TextureCache textures_;
    std::shared_ptr<const FontAtlas> font_;  // null: no text is drawn
    FrameDraw frame_;
    BatchStats lastFrame_;
    Color background_ = Color::Black();
    bool skipUnchanged_ = false;
    bool redrawRequested_ = false;
    bool drewAny_ = false;
    bool drewLastFrame_ = true;
    uint64_t drawnSignature_ = 0;
    uint64_t framesDrawn_ = 0;
    uint64_t clears_ = 0;
};

}  // namespace eng
