/*
 * Draws each frame in two steps run from engine hooks. The render step picks the background colour
 * and works out the scene's passes; the GUI step adds the interface pass and sends all three to
 * GL, so it relies on the render step having run first. Whichever step comes first loads the
 * content, and both do nothing if the batch could not be created. With skipUnchanged_ on, a frame
 * whose hash matches the last one leaves GL untouched.
 */
#include "engine/platform/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/files/ContentHash.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"

namespace eng {

GlRenderer::GlRenderer(Engine& engine) : engine_(engine) {
    Configure(def_);
    ready_ = batch_.Create();
    if (!ready_) Log::Error("renderer: cannot draw (no sprite shader)");
    // Both hooks capture this, so the renderer must outlive any frame the engine runs with them.
    engine.AddHook(FramePhase::Render, [this] {
        if (engine_.FrameDrawn()) DrawFrame();
    });
    engine.AddHook(FramePhase::GuiEnd, [this] {
        if (engine_.FrameDrawn()) DrawGui();
    });
}

GlRenderer::~GlRenderer() {
    font_.reset();
    textures_.Destroy();
    batch_.Destroy();
}

void GlRenderer::LoadContent() {
    contentLoaded_ = true;
    textures_.Create(def_.atlas);
    font_ = FontAtlas::Load(def_.font);
    // The font loads before this call because its picture is packed along with the sprites.
    textures_.LoadStart({def_.spriteFolder, font_.get(), def_.packedAtlas});
    TextureRegion picture;
    if (font_) {
        if (const TextureRegion* r = textures_.Find(font_->ImagePath())) {
            // Only the rows the glyphs use were packed; stretch the region back over the whole
            // picture so the font's own texture coordinates read it.
            const float used = static_cast<float>(r->height) / static_cast<float>(font_->Height());
            picture = *r;
            // v1 stays fixed and v0 moves out: with 256 of 512 rows packed, used is 0.5, and v0 =
            // 0.25, v1 = 0.5 becomes v0 = 0.5 - 0.25 / 0.5 = 0.
            picture.v0 = r->v1 - (r->v1 - r->v0) / used;
            picture.height = font_->Height();
        } else {
            // Without its picture in the atlas the font can't be drawn, so the frame is given a
            // null one.
            font_.reset();
        }
    }
    frame_.SetFont(font_, picture);
}

void GlRenderer::Configure(const RendererDef& def) {
    def_ = def;
    // Only these settings reach the frame at once; the atlas and font settings wait in def_ until
    // LoadContent reads them.
    frame_.Configure({def.spriteFolder, def.additiveParticles, def.textShadow, def.textShadowOffset});
}

void GlRenderer::DrawFrame() {
    if (!ready_) return;
    if (!contentLoaded_) LoadContent();
    // The passes are only worked out here; they are drawn with the interface's, after it.
    const Camera* camera = viewCamera_ ? viewCamera_ : Camera::Main();
    background_ = camera ? camera->backgroundColor : Color::Black();
    frame_.DrawScene(engine_.GetScene(), camera, textures_);
}

uint64_t GlRenderer::FrameSignature() const {
    const Vec2 screen = Camera::ScreenSize();
    uint64_t h = ContentHash({reinterpret_cast<const uint8_t*>(&screen), sizeof screen});
    auto mix = [&h](const void* data, size_t bytes) {
        // Multiplying before each xor makes the order of the blocks count, so equal data in
        // different passes gives a different hash.
        h = h * 0x9e3779b97f4a7c15ull ^ ContentHash({static_cast<const uint8_t*>(data), bytes});
    };
    mix(&background_, sizeof background_);
    for (const DrawList* pass : {&frame_.World(), &frame_.Screen(), &frame_.Gui()}) {
        mix(pass->ViewProjection(), sizeof(float) * 16);
        mix(pass->Vertices().data(), pass->Vertices().size() * sizeof(DrawVertex));
        mix(pass->Runs().data(), pass->Runs().size() * sizeof(DrawList::Run));
    }
    return h;
}

void GlRenderer::DrawGui() {
    if (!ready_) return;
    if (!contentLoaded_) LoadContent();
    frame_.DrawGui();
    if (skipUnchanged_) {
        const uint64_t signature = FrameSignature();
        // The hash sees only screen size, background and draw lists, so a change elsewhere needs
        // redrawRequested_ to force a draw.
        const bool same = drewAny_ && signature == drawnSignature_ && !redrawRequested_;
        drawnSignature_ = signature;
        redrawRequested_ = false;
        if (same) {
            drewLastFrame_ = false;
            return;
        }
    }
    batch_.ResetStats();
    const Vec2 screen = Camera::ScreenSize();
    glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // This blend expects colours already multiplied by their alpha; a source with colour but zero
    // alpha adds light.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Opaque quads over the whole screen (the sky) leave nothing of a clear to see.
    if (!frame_.World().OpaqueCovers(screen) && !frame_.Screen().OpaqueCovers(screen)) {
        glClearColor(background_.r, background_.g, background_.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ++clears_;
    }
    // There is no depth test, so this order alone puts the interface over the screen pass and that
    // over the world.
    batch_.Draw(frame_.World());
    batch_.Draw(frame_.Screen());
    batch_.Draw(frame_.Gui());
    lastFrame_ = batch_.Stats();
    drewAny_ = drewLastFrame_ = true;
    ++framesDrawn_;
}

}  // namespace eng
