/*
 * Walks a scene and turns what it finds into draw lists: world items with sort keys, canvas
 * elements in tree order, and immediate-mode text. DrawWorld stores the camera's position, axes
 * and matrix before it visits the objects, because the Add methods called back through the
 * Drawables table read them for depth, culling and camera-facing particles. Text of every pass
 * goes through AddGlyphs, which takes its segments and outline from members rather than arguments.
 * Image textures are looked up by name once, then kept as pointers while the same DrawTextures
 * object is in use.
 */
#include "engine/draw/FrameDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/draw/Drawables.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

namespace eng {

namespace {

Color Tint(Color c, const Renderer& r) {
    if (!r.material) return c;
    const Color& m = r.material->color;
    return {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
}

// Column-major 4x4 from four rows.
void FromRows(float (&m)[16], const float (&rows)[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[c * 4 + r] = rows[r][c];
}

// The camera's view and projection in one matrix. The camera looks along its forward axis with
// its up axis up; depth maps the near..far range to -1..1.
void CameraMatrix(const Camera& cam, Vec3 pos, Vec3 right, Vec3 up, Vec3 fwd, float (&m)[16]) {
    // The far plane is kept at least 0.001 beyond the near one, as f - n is a divisor in both
    // branches.
    const float n = cam.nearClipPlane, f = std::max(cam.farClipPlane, cam.nearClipPlane + 1e-3f);
    const Vec2 half = cam.HalfViewSize(1);
    const float hx = half.x > 0 ? half.x : 1, hy = half.y > 0 ? half.y : 1;
    const float dr = right.Dot(pos), du = up.Dot(pos), df = fwd.Dot(pos);
    if (cam.orthographic) {
        // With d the distance along fwd, depth is (2d - (f + n)) / (f - n): for n = 0 and f = 100,
        // d = 0 gives -1, 50 gives 0 and 100 gives 1. The last row leaves w at 1, so size does not
        // change with distance.
        const float rows[4][4] = {{right.x / hx, right.y / hx, right.z / hx, -dr / hx},
                                  {up.x / hy, up.y / hy, up.z / hy, -du / hy},
                                  {fwd.x * 2 / (f - n), fwd.y * 2 / (f - n), fwd.z * 2 / (f - n), (-2 * df - (f + n)) / (f - n)},
                                  {0, 0, 0, 1}};
        FromRows(m, rows);
    } else {
        // The last row puts the distance d into w, so depth after the division is (a * d + b) / d.
        // For n = 1 and f = 3, a = 2 and b = -3: d = 1 gives -1 / 1 = -1 and d = 3 gives 3 / 3 =
        // 1.
        const float a = (f + n) / (f - n), b = -2 * f * n / (f - n);
        const float rows[4][4] = {{right.x / hx, right.y / hx, right.z / hx, -dr / hx},
                                  {up.x / hy, up.y / hy, up.z / hy, -du / hy},
                                  {fwd.x * a, fwd.y * a, fwd.z * a, -df * a + b},
                                  {fwd.x, fwd.y, fwd.z, -df}};
        FromRows(m, rows);
    }
}

}  // namespace

void FrameDraw::SetFont(std::shared_ptr<const FontAtlas> font, const TextureRegion& picture) {
    font_ = std::move(font);
    fontPicture_ = picture;
}

void FrameDraw::DrawScene(const Scene& scene, const Camera* camera, DrawTextures& textures) {
    // The cached pointers lead into one DrawTextures object, so they are dropped when a different
    // one, told apart by address, is passed in.
    if (&textures != imagesOf_) {
        imageTextures_.clear();
        imagesOf_ = &textures;
    }
    // Both lists are emptied first because a frame without a camera or without canvases does not
    // begin that pass and would otherwise keep the last frame's quads.
    world_.Clear();
    screen_.Clear();
    if (camera) DrawWorld(scene, *camera, textures);
    DrawCanvases(scene, textures);
}

void FrameDraw::DrawGui() {
    float m[16];
    ScreenMatrix(m);
    gui_.Begin(m, false);
    const auto& commands = Gui::Commands();
    if (font_) {
        // Needed to flip y: on a screen 600 high, a label at y = 10 and 20 high has its bottom
        // edge at 600 - 10 - 20 = 570.
        const float height = Camera::ScreenSize().y;
        for (const GuiCommand& c : commands) {
            if (c.kind != GuiCommandKind::Label) continue;
            segments_.clear();
            segments_.push_back({Gui::Text(c), c.style.textColor});
            TextBlock block;
            // Immediate-mode rectangles count from the top; the screen counts from the bottom.
            block.box = {c.rect.x, height - c.rect.y - c.rect.height, c.rect.width, c.rect.height};
            block.fontSize = static_cast<float>(c.style.fontSize);
            block.alignment = c.style.alignment;
            AddScreenText(block, gui_);
        }
    }
    gui_.End();
}

// --- world ---

float FrameDraw::Depth(Vec3 world) const { return (world - cameraPosition_).Dot(cameraForward_); }

// True only when all four corners are beyond the same side, so a large quad that surrounds the
// view is kept. A quad near a corner of the view, partly off the left and partly off the top, can
// be kept although nothing of it shows. Near and far are not tested.
bool FrameDraw::OutsideView(const Vec3 (&c)[4]) const {
    // Clip-space test of the corners against each side of the view; a quad reaching behind a
    // camera with a field of view is kept (the GPU clips it).
    int left = 0, right = 0, below = 0, above = 0;
    const float* m = viewProjection_;
    for (const Vec3& p : c) {
        const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        // An orthographic camera has w = 1 everywhere, so this exit is for perspective. A negative
        // w would swap the sides in the tests below.
        if (w <= 0) return false;
        left += x < -w;
        right += x > w;
        below += y < -w;
        above += y > w;
    }
    return left == 4 || right == 4 || below == 4 || above == 4;
}

void FrameDraw::DrawWorld(const Scene& scene, const Camera& camera, DrawTextures& textures) {
    const Transform& t = camera.GetTransform();
    cameraPosition_ = t.Position();
    cameraRight_ = t.Right();
    cameraUp_ = t.Up();
    cameraForward_ = t.Forward();
    CameraMatrix(camera, cameraPosition_, cameraRight_, cameraUp_, cameraForward_, viewProjection_);
    // With three sorting layers, indexed 0 to 2, particles without a renderer get layer 2 and
    // world labels layer 3, above them all. With no layers both get 0.
    particleLayer_ = std::max(0, SortingLayers::Count() - 1);
    labelLayer_ = SortingLayers::Count();

    world_.Begin(viewProjection_, true);
    for (size_t i = 0; i < scene.ObjectCount(); ++i) {
        const SceneObject* o = scene.ObjectAt(i);
        if (!o || !o->ActiveInHierarchy()) continue;
        for (size_t k = 0; k < o->ComponentCount(); ++k) {
            const Component* c = o->ComponentAt(k);
            if (!c || !c->Enabled()) continue;
            if (const DrawableKind* kind = Drawables::Of(*c); kind && kind->world) kind->world(*this, *c, textures);
        }
    }
    world_.End();
}

// Both early returns come before BeginItem, so a culled or still loading sprite leaves no item
// behind, and one out of view does not ask for its texture. r.sprite must be set, as it is used
// without a test.
void FrameDraw::AddSprite(const SpriteRenderer& r, DrawTextures& textures) {
    const auto wc = r.WorldCorners();
    const Vec3 corners[4] = {wc[0], wc[1], wc[2], wc[3]};
    if (OutsideView(corners)) return;
    const TextureRegion* tex = textures.GetArrived(r.sprite->Texture());
    if (!tex) return;
    world_.BeginItem(r.SortingLayerIndex(), r.sortingOrder, Depth(r.GetTransform().Position()));
    world_.AddPicture(*tex, corners, r.sprite->UvRect(), Tint(r.color, r));
}

void FrameDraw::AddTilemap(const TilemapRenderer& r, DrawTextures& textures) {
    const Tilemap* map = r.GetTilemap();
    if (!map) return;
    const Color color = Tint(map->color, r);
    // The whole map is one item: its tiles share the renderer's sort key, so no other item can be
    // sorted between two of them. Culling is still done tile by tile.
    world_.BeginItem(r.SortingLayerIndex(), r.sortingOrder, Depth(r.GetTransform().Position()));
    map->ForEachTile([&](Vec3i cell, const Tile& tile) {
        if (!tile.sprite) return;
        const Vec3 corners[4] = {map->CellToWorld(cell), map->CellToWorld({cell.x + 1, cell.y, cell.z}),
                                 map->CellToWorld({cell.x + 1, cell.y + 1, cell.z}),
                                 map->CellToWorld({cell.x, cell.y + 1, cell.z})};
        if (OutsideView(corners)) return;
        world_.AddPicture(textures.Get(tile.sprite->Texture()), corners, tile.sprite->UvRect(), color);
    });
}

void FrameDraw::AddParticles(const ParticleEffect& effect, DrawTextures& textures) {
    const auto particles = effect.Particles();
    if (particles.empty()) return;
    // Sorted with the renderer that carries the effect, just in front of it.
    const Renderer* owner = nullptr;
    for (const Transform* t = &effect.GetTransform(); t && !owner; t = t->Parent())
        owner = t->Owner().GetComponent<Renderer>();
    // Taking 0.001 off the depth makes the effect count as nearer than its renderer; farther items
    // draw first, so the particles land on top of it.
    if (owner)
        world_.BeginItem(owner->SortingLayerIndex(), owner->sortingOrder,
                         Depth(owner->GetTransform().Position()) - 1e-3f);
    else
        world_.BeginItem(particleLayer_, 0, Depth(effect.GetTransform().Position()));
    const TextureRegion& dot = textures.Dot();
    for (const Particle& p : particles) {
        // Facing the camera whatever the effect's own rotation.
        const Vec3 r = cameraRight_ * (p.size * 0.5f), u = cameraUp_ * (p.size * 0.5f);
        const Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
        world_.AddQuad(dot.texture, corners, dot.u0, dot.v0, dot.u1, dot.v1, p.color,
                       def_.additiveParticles ? Blend::Add : Blend::Over);
    }
}

template <class Place>
void FrameDraw::AddGlyphs(const TextBlock& block, DrawList& list, Place&& place) {
    // Callers must have filled segments_ and checked that font_ is set; outline_ stays at alpha 0
    // when no outline is wanted. Outline and shadow offsets are added in the block's own units
    // before place runs, so they scale and turn with a world label's transform.
    const auto& glyphs = layout_.Lay(*font_, segments_, block);
    auto add = [&](const GlyphQuad& g, float dx, float dy, Color color) {
        const float x0 = g.rect.x + dx, y0 = g.rect.y + dy, x1 = x0 + g.rect.width, y1 = y0 + g.rect.height;
        const Vec3 corners[4] = {place(x0, y0), place(x1, y0), place(x1, y1), place(x0, y1)};
        const Vec2 a = fontPicture_.Uv({g.uv.x, g.uv.y}), b = fontPicture_.Uv({g.uv.x + g.uv.width, g.uv.y + g.uv.height});
        list.AddQuad(fontPicture_.texture, corners, a.x, a.y, b.x, b.y, color);
    };
    // Every outline or shadow first: one glyph's must not fall over its neighbour.
    if (outline_.a > 0) {
        // Eight copies around the glyph: a ring a fourteenth of the font size thick.
        const float d = block.fontSize * 0.07f, e = d * 0.7071f;
        // The diagonals are shortened so that all eight copies sit equally far out: at font size
        // 100, d = 7 and e = 4.95, and 4.95 * 1.414 is 7 again.
        const float ring[8][2] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {e, e}, {-e, e}, {e, -e}, {-e, -e}};
        for (const GlyphQuad& g : glyphs)
            for (const auto& o : ring) add(g, o[0], o[1], outline_.WithAlpha(outline_.a * g.color.a));
    }
    const Color shadow = def_.textShadow;
    // An outline takes the place of the shadow. The shadow fades with its text: alpha 0.55 under a
    // glyph of alpha 0.5 becomes 0.275.
    if (shadow.a > 0 && outline_.a <= 0) {
        const float d = block.fontSize * def_.textShadowOffset;
        for (const GlyphQuad& g : glyphs) add(g, d, -d, shadow.WithAlpha(shadow.a * g.color.a));
    }
    for (const GlyphQuad& g : glyphs) add(g, 0, 0, g.color);
}

void FrameDraw::AddWorldLabel(const Label& label) {
    if (!font_) return;
    const float group = label.GroupAlphaFactor();
    segments_.clear();
    for (const TextRun& run : label.Runs()) segments_.push_back({run.text, run.color.WithAlpha(run.color.a * group)});
    TextBlock block;
    block.fontSize = label.fontSize / 100.0f;  // hundredths of a world unit
    block.alignment = label.alignment;
    const Transform& t = label.GetTransform();
    world_.BeginItem(labelLayer_, 0, Depth(t.Position()));
    outline_ = label.outline;
    AddGlyphs(block, world_, [&t](float x, float y) { return t.TransformPoint({x, y, 0}); });
    // Put back to alpha 0 because DrawGui lays out its text without setting an outline and would
    // otherwise inherit this one.
    outline_ = {0, 0, 0, 0};
}

// --- screen ---

void FrameDraw::ScreenMatrix(float (&m)[16]) const {
    const Vec2 s = Camera::ScreenSize();
    // Maps pixels to -1..1 from the bottom-left corner: on a screen 800 wide, x = 0 gives -1, 400
    // gives 0 and 800 gives 1.
    const float rows[4][4] = {{2 / s.x, 0, 0, -1}, {0, 2 / s.y, 0, -1}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    FromRows(m, rows);
}

void FrameDraw::DrawCanvases(const Scene& scene, DrawTextures& textures) {
    canvases_.clear();
    for (size_t i = 0; i < scene.ObjectCount(); ++i) {
        const SceneObject* o = scene.ObjectAt(i);
        if (!o || !o->ActiveInHierarchy()) continue;
        // Nested canvases are collected too, each as a root of its own. A disabled one is not, and
        // DrawCanvasTree stops at it as well, so the elements under it are not drawn, down to the
        // next enabled canvas.
        if (const Canvas* c = o->GetComponent<Canvas>(); c && c->Enabled()) canvases_.push_back({c, c->sortOrder, i});
    }
    if (canvases_.empty()) return;
    // std::sort does not keep the order of equal elements, so the scene index settles ties and the
    // order stays the same from frame to frame.
    std::sort(canvases_.begin(), canvases_.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.index < b.index;
    });
    float m[16];
    ScreenMatrix(m);
    screen_.Begin(m, false);
    for (const CanvasEntry& e : canvases_) DrawCanvasTree(e.canvas->Owner(), true, textures);
    screen_.End();
}

const TextureRegion& FrameDraw::ImageTexture(const std::string& sprite, DrawTextures& textures) {
    auto it = imageTextures_.find(sprite);
    if (it != imageTextures_.end()) return *it->second;
    const TextureRegion& r = textures.Get(def_.spriteFolder + "/" + sprite);
    imageTextures_.emplace(sprite, &r);
    return r;
}

void FrameDraw::DrawCanvasTree(const SceneObject& o, bool isRoot, DrawTextures& textures) {
    // A canvas inside another one draws as its own root, in its own sort order.
    if (!isRoot && o.GetComponent<Canvas>()) return;
    // The screen pass is unsorted, so the zero key has no effect and the order of this walk is the
    // drawing order.
    screen_.BeginItem(0, 0, 0);
    // Each kind draws its first component on the element, the kinds in registration order.
    for (const DrawableKind& kind : Drawables::Kinds()) {
        if (!kind.screen) continue;
        for (size_t k = 0; k < o.ComponentCount(); ++k) {
            const Component* c = o.ComponentAt(k);
            if (!c || c->Destroyed() || !c->IsOfType(kind.type)) continue;
            kind.screen(*this, *c, textures);
            // Ends the search even when the component drew nothing, for example because it is not
            // visible, so a second one of the same kind on this element is not drawn.
            break;
        }
    }
    const Transform& t = o.GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        const SceneObject& child = t.Child(i)->Owner();
        // ActiveSelf is enough here: the root was active in the hierarchy, and the walk goes down
        // only through active objects.
        if (child.ActiveSelf()) DrawCanvasTree(child, false, textures);
    }
}

void FrameDraw::AddImage(const Image& img, DrawTextures& textures) {
    const Rect rect = img.FilledScreenRect();
    if (rect.width <= 0 || rect.height <= 0) return;
    const TextureRegion& full = img.sprite.empty() ? textures.White() : ImageTexture(img.sprite, textures);
    const float fill = img.DrawnFill();
    // At a fill of 0.25 only the left quarter of the picture's width is used, so the picture is
    // uncovered as it fills instead of being squeezed.
    screen_.AddRect(fill < 1 ? full.Sub(0, 0, fill, 1) : full, rect, img.DrawColor());
}

void FrameDraw::AddLabelText(const Label& label, DrawList& list) {
    UiRect::Frame frame;
    if (!font_ || !UiRect::FrameOf(label.Owner(), frame)) return;
    const float group = label.GroupAlphaFactor();
    segments_.clear();
    for (const TextRun& run : label.Runs()) segments_.push_back({run.text, run.color.WithAlpha(run.color.a * group)});
    TextBlock block;
    block.box = frame.ToScreen();
    // The absolute value keeps the size positive for a mirrored element: size 20 at a vertical
    // scale of -1.5 gives 30.
    block.fontSize = label.fontSize * std::abs(frame.scale.y);
    block.alignment = label.alignment;
    outline_ = label.outline;
    AddScreenText(block, list);
    outline_ = {0, 0, 0, 0};
}

void FrameDraw::AddScreenText(const TextBlock& block, DrawList& list) {
    AddGlyphs(block, list, [](float x, float y) { return Vec3{x, y, 0}; });
}

}  // namespace eng
