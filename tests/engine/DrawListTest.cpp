// What a frame draws, without a GPU: the order of a pass's items, its texture runs and draw
// calls, and the scene walk that fills the world and screen passes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/SceneObject.h"
#include "engine/draw/DrawList.h"
#include "engine/draw/Drawables.h"
#include "engine/draw/FrameDraw.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

using namespace eng;

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void AddQuad(DrawList& list, uint32_t texture) {
    const Vec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    list.AddQuad(texture, corners, 0, 0, 1, 1, Color::White());
}

// The texture of every quad of the pass, in drawing order.
std::vector<uint32_t> QuadTextures(const DrawList& list) {
    std::vector<uint32_t> out;
    for (const DrawList::Run& r : list.Runs()) out.insert(out.end(), r.count, r.texture);
    return out;
}

// Textures by name, each its own id in the order first asked for; white 900, dot 901. Names in
// `onTheWay` have not arrived yet.
struct NamedTextures : DrawTextures {
    std::map<std::string, TextureRegion> regions;
    std::set<std::string> onTheWay;
    const TextureRegion* GetArrived(const std::string& name) override {
        return onTheWay.contains(name) ? nullptr : &Get(name);
    }
    TextureRegion white{900}, dot{901};
    const TextureRegion& Get(const std::string& name) override {
        auto [it, added] = regions.try_emplace(name);
        if (added) it->second.texture = static_cast<uint32_t>(regions.size());
        return it->second;
    }
    const TextureRegion& White() const override { return white; }
    const TextureRegion& Dot() const override { return dot; }
    uint32_t Id(const std::string& name) { return Get(name).texture; }
};

}  // namespace

// Opaque pictures drawn with an opaque colour need no blending: their quads come in runs of
// their own, and a picture opaque only up to some row is split there into an opaque quad and
// a blended one that meet on the same texture row.
TEST(DrawListTest, OpaqueRowsOfAPictureDrawInRunsWithoutBlending) {
    TextureRegion picture{7, 0, 0, 1, 0.5f};  // the bottom half of its page
    picture.width = 10;
    picture.height = 100;
    const Vec3 corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {0, 20, 0}};
    struct Case {
        const char* name;
        int opaqueRows;
        Rect part;
        float alpha;
        std::vector<uint32_t> opaque;  // each quad's run: 1 opaque
        float splitY, splitV;          // where the two quads meet, when there are two
    };
    const Case cases[] = {
        {"opaque throughout", 100, {0, 0, 1, 1}, 1, {1}, 0, 0},
        {"opaque but drawn see-through", 100, {0, 0, 1, 1}, 0.99f, {0}, 0, 0},
        {"see-through", 0, {0, 0, 1, 1}, 1, {0}, 0, 0},
        {"opaque up to a quarter", 25, {0, 0, 1, 1}, 1, {1, 0}, 5, 0.125f},
        {"the upper half of a picture opaque up to three quarters", 75, {0, 0.5f, 1, 0.5f}, 1, {1, 0}, 10, 0.375f},
        {"a part above the opaque rows", 25, {0, 0.5f, 1, 0.5f}, 1, {0}, 0, 0},
    };
    DrawList list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picture.opaqueRows = c.opaqueRows;
        list.Begin(kIdentity, false);
        list.AddPicture(picture, corners, c.part, Color::White().WithAlpha(c.alpha));
        list.End();
        std::vector<uint32_t> opaque;
        for (const DrawList::Run& r : list.Runs()) opaque.insert(opaque.end(), r.count, r.opaque);
        EXPECT_EQ(opaque, c.opaque);
        const auto& v = list.Vertices();
        ASSERT_EQ(v.size(), c.opaque.size() * 4);
        EXPECT_FLOAT_EQ(v.front().y, 0);
        EXPECT_FLOAT_EQ(v.back().y, 20);
        EXPECT_FLOAT_EQ(v.front().v, c.part.y * 0.5f) << "the part's bottom on the page";
        EXPECT_FLOAT_EQ(v.back().v, (c.part.y + c.part.height) * 0.5f) << "and its top";
        if (v.size() == 8) {
            EXPECT_FLOAT_EQ(v[2].y, c.splitY) << "the opaque quad's top";
            EXPECT_FLOAT_EQ(v[4].y, c.splitY) << "the blended quad's bottom";
            EXPECT_FLOAT_EQ(v[2].v, c.splitV);
            EXPECT_FLOAT_EQ(v[4].v, c.splitV);
        }
    }
}

// A picture that knows where its ink is draws a quad for each box of it, over the part of the
// sprite's quad the box shows, with the texture coordinates of that box.
TEST(DrawListTest, APictureWithInkBoxesDrawsOnlyThem) {
    const InkBox boxes[] = {{0, 50, 10, 40}, {50, 100, 0, 20}};
    TextureRegion picture{3, 0.5f, 0, 1, 0.5f};  // the page's bottom-right quarter
    picture.width = 100;
    picture.height = 40;
    picture.ink = boxes;
    const Vec3 corners[4] = {{-10, -2, 0}, {10, -2, 0}, {10, 2, 0}, {-10, 2, 0}};  // 20 x 4 units
    DrawList list;
    list.Begin(kIdentity, false);
    list.AddPicture(picture, corners, {0, 0, 1, 1}, Color::White());
    list.AddPicture(picture, corners, {0, 0, 0.5f, 1}, Color::White());  // a part: drawn whole
    list.End();
    const auto& v = list.Vertices();
    ASSERT_EQ(v.size(), 12u);
    struct Want {
        float x0, y0, x1, y1, u0, v0, u1, v1;
    };
    const Want want[] = {{-10, -1, 0, 2, 0.5f, 0.125f, 0.75f, 0.5f}, {0, -2, 10, 0, 0.75f, 0, 1, 0.25f},
                         {-10, -2, 10, 2, 0.5f, 0, 0.75f, 0.5f}};
    for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE("quad " + std::to_string(q));
        const DrawVertex* c = &v[q * 4];
        EXPECT_FLOAT_EQ(c[0].x, want[q].x0);
        EXPECT_FLOAT_EQ(c[0].y, want[q].y0);
        EXPECT_FLOAT_EQ(c[2].x, want[q].x1);
        EXPECT_FLOAT_EQ(c[2].y, want[q].y1);
        EXPECT_FLOAT_EQ(c[0].u, want[q].u0);
        EXPECT_FLOAT_EQ(c[0].v, want[q].v0);
        EXPECT_FLOAT_EQ(c[2].u, want[q].u1);
        EXPECT_FLOAT_EQ(c[2].v, want[q].v1);
    }
}

// The clear under a pass is needed unless its opaque, upright quads leave no pixel uncovered
// (a pixel is covered when its centre is).
TEST(DrawListTest, OpaqueQuadsCoverTheScreenOnlyWithoutAGap) {
    constexpr Vec2 kScreen{200, 100};
    constexpr float kPixels[16] = {2 / kScreen.x, 0, 0, 0, 0, 2 / kScreen.y, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    TextureRegion opaque{1}, soft{2};
    opaque.width = opaque.height = opaque.opaqueRows = 4;
    soft.width = soft.height = 4;
    struct Quad {
        Rect rect;
        bool opaque;
    };
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        bool covers;
    };
    const Case cases[] = {
        {"one opaque quad over all of it", {{{-5, -5, 210, 110}, true}}, true},
        {"two halves side by side", {{{0, 0, 100, 100}, true}, {{100, 0, 100, 100}, true}}, true},
        {"a column left between them", {{{0, 0, 99, 100}, true}, {{100, 0, 100, 100}, true}}, false},
        {"sky over ground, overlapping", {{{0, 40, 200, 60}, true}, {{0, 0, 200, 45}, true}}, true},
        {"a row left under the sky", {{{0, 1, 200, 99}, true}}, false},
        {"short of the edge by less than half a pixel", {{{0, 0, 199.6f, 100}, true}}, true},
        {"short of the edge by more than half a pixel", {{{0, 0, 199.4f, 100}, true}}, false},
        {"covered by a see-through quad", {{{0, 0, 200, 100}, false}}, false},
        {"a see-through quad in the gap", {{{0, 0, 100, 100}, true}, {{100, 0, 100, 100}, false}}, false},
        {"nothing drawn", {}, false},
    };
    DrawList list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.Begin(kPixels, false);
        for (const Quad& q : c.quads) list.AddRect(q.opaque ? opaque : soft, q.rect, Color::White());
        list.End();
        EXPECT_EQ(list.OpaqueCovers(kScreen), c.covers);
    }
    // A turned quad is never taken for a cover, however large.
    const Vec3 diamond[4] = {{100, -500, 0}, {800, 50, 0}, {100, 600, 0}, {-600, 50, 0}};
    list.Begin(kPixels, false);
    list.AddQuad(1, diamond, 0, 0, 1, 1, Color::White(), Blend::Opaque);
    list.End();
    EXPECT_FALSE(list.OpaqueCovers(kScreen));
}

// The pixels a pass shades: every quad's area inside the screen, each quad counted on its own.
TEST(DrawListTest, ShadedPixelsAreTheQuadsAreasClippedToTheScreen) {
    constexpr Vec2 kScreen{200, 100};
    // Pixels to clip space: the screen passes' matrix.
    constexpr float kPixels[16] = {2 / kScreen.x, 0, 0, 0, 0, 2 / kScreen.y, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    struct Quad {
        Vec3 c[4];
    };
    auto rect = [](float x0, float y0, float x1, float y1) { return Quad{{{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}}; };
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        double pixels;
    };
    const Case cases[] = {
        {"inside", {rect(10, 10, 30, 20)}, 200},
        {"wound the other way", {Quad{{{30, 10, 0}, {10, 10, 0}, {10, 20, 0}, {30, 20, 0}}}}, 200},
        {"over the left and bottom edges", {rect(-10, -10, 10, 10)}, 100},
        {"larger than the screen", {rect(-500, -500, 500, 500)}, 20000},
        {"off the screen", {rect(300, 0, 400, 50)}, 0},
        {"overlaps count twice", {rect(0, 0, 100, 100), rect(50, 0, 150, 100)}, 20000},
        {"a diamond with its corners cut off", {Quad{{{100, -50, 0}, {250, 50, 0}, {100, 150, 0}, {-50, 50, 0}}}},
         20000 - 4 * 0.5 * 25 * (50.0 / 3)},
        {"a flat quad", {rect(10, 10, 10, 90)}, 0},
    };
    DrawList list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.Begin(kPixels, false);
        for (const Quad& q : c.quads) list.AddQuad(1, q.c, 0, 0, 1, 1, Color::White());
        list.End();
        EXPECT_NEAR(list.ShadedPixels(kScreen), c.pixels, 1e-2);
    }

    // Through a camera with a field of view (90 degrees, looking along +z from the origin): a
    // floor reaching behind the camera covers the lower half of the view, never more.
    const float n = 0.1f, f = 100, a = (f + n) / (f - n), b = -2 * f * n / (f - n);
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, a, 1, 0, 0, b, 0};
    const Vec3 floor[4] = {{-1000, -1, -50}, {1000, -1, -50}, {1000, -1, 1000}, {-1000, -1, 1000}};
    list.Begin(perspective, false);
    list.AddQuad(1, floor, 0, 0, 1, 1, Color::White());
    list.End();
    const double floorPixels = list.ShadedPixels(kScreen);
    EXPECT_LE(floorPixels, kScreen.x * kScreen.y / 2 + 1);
    EXPECT_GT(floorPixels, kScreen.x * kScreen.y / 2 * 0.95) << "the far plane cuts only a sliver off the horizon";
}

TEST(DrawListTest, ItemsDrawByLayerThenOrderThenFartherFirstThenAsSubmitted) {
    struct Item {
        int layer, order;
        float depth;
    };
    struct Case {
        const char* name;
        bool sorted;
        std::vector<Item> items;     // submitted in this order; item i draws texture i + 1
        std::vector<uint32_t> drawn;
    };
    const Case cases[] = {
        {"layer before order and depth", true, {{2, 0, 9}, {1, 5, 1}, {0, 9, 0}}, {3, 2, 1}},
        {"order before depth", true, {{0, 2, 9}, {0, 1, 1}}, {2, 1}},
        {"farther first", true, {{0, 0, 1}, {0, 0, 3}, {0, 0, 2}}, {2, 3, 1}},
        {"ties keep the submission order", true, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {-1, 0, 0}}, {4, 1, 2, 3}},
        {"an unsorted pass keeps the submission order", false, {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {1, 2, 3}},
    };
    DrawList list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.Begin(kIdentity, c.sorted);
        for (size_t i = 0; i < c.items.size(); ++i) {
            list.BeginItem(c.items[i].layer, c.items[i].order, c.items[i].depth);
            AddQuad(list, static_cast<uint32_t>(i + 1));
        }
        list.BeginItem(-5, 0, 0);  // an item left empty takes no place
        list.End();
        EXPECT_EQ(QuadTextures(list), c.drawn);
    }
}

TEST(DrawListTest, QuadsSharingATextureInARowAreOneDrawCall) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> quads;  // texture, how many in a row
        int runs, calls;
    };
    constexpr uint32_t kChunk = DrawList::kQuadsPerDraw;
    const Case cases[] = {
        {"one texture", {{1, 40}}, 1, 1},
        {"a texture coming back", {{1, 2}, {2, 1}, {1, 3}}, 3, 3},
        {"a run past the index range", {{1, kChunk + 10}}, 1, 2},
        {"a run across a chunk's end", {{1, kChunk - 4}, {2, 10}}, 2, 3},
    };
    DrawList list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.Begin(kIdentity, true);
        list.BeginItem(0, 0, 0);
        uint32_t total = 0;
        for (auto [texture, n] : c.quads)
            for (uint32_t i = 0; i < n; ++i, ++total) AddQuad(list, texture);
        list.End();
        EXPECT_EQ(static_cast<int>(list.Runs().size()), c.runs);
        EXPECT_EQ(list.DrawCallCount(), c.calls);
        EXPECT_EQ(list.QuadCount(), static_cast<int>(total));
        uint32_t drawn = 0;
        list.ForEachDrawCall([&](const DrawList::Run&, uint32_t chunk, uint32_t first, uint32_t count) {
            EXPECT_EQ(chunk % kChunk, 0u);
            EXPECT_LE(first + count, kChunk) << "a call stays inside its chunk";
            EXPECT_EQ(chunk + first, drawn) << "calls follow each other along the stream";
            drawn += count;
        });
        EXPECT_EQ(drawn, total);
    }
}

struct FrameDrawFixture : ::testing::Test {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    NamedTextures textures;
    FrameDraw frame;

    void SetUp() override {
        for (const char* n : {"Background", "Entities"}) SortingLayers::Add(n);
        SceneObject& cam = scene.CreateObject(Camera::kMainName);
        cam.AddComponent<Camera>();
        cam.GetTransform().SetPosition({0, 0, -10});
    }
    SpriteRenderer& MakeSprite(const char* name, const char* layer, int order, Vec3 at) {
        SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(at);
        SpriteDef d;
        d.name = name;
        d.texture = std::string("Sprites/") + name;
        d.textureWidth = d.textureHeight = 64;
        d.rect = {0, 0, 64, 64};
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite = Sprite::Create(d);
        r.SetSortingLayerByName(layer);
        r.sortingOrder = order;
        return r;
    }
    ParticleEffect& MakeEffect(const char* name, Transform* parent, Vec3 at) {
        SceneObject& o = scene.CreateObject(name, parent);
        o.GetTransform().SetPosition(at);
        auto& fx = o.AddComponent<ParticleEffect>();
        fx.count = 3;
        fx.startSpeed = 0;
        return fx;
    }
    uint32_t Sprite(const char* name) { return textures.Id(std::string("Sprites/") + name); }
};

TEST_F(FrameDrawFixture, TheWorldPassSortsCullsAndDrawsParticlesJustAfterTheirRenderer) {
    MakeSprite("back", "Background", 5, {0, 0, 0});
    SpriteRenderer& hero = MakeSprite("hero", "Entities", 0, {0, 0, 2});
    MakeSprite("monster", "Entities", 0, {1, 0, 1});
    MakeSprite("tieA", "Entities", 0, {0, 1, 0});
    MakeSprite("tieB", "Entities", 0, {0, -1, 0});
    MakeSprite("front", "Entities", 1, {0, 0, 5});
    MakeSprite("away", "Background", 0, {500, 0, 0});  // outside the view
    MakeEffect("sparks", &hero.GetTransform(), {0, 0, 2});
    MakeEffect("loose", nullptr, {0, 0, 0});  // no renderer: the last layer, order 0
    scene.FinishLoading();
    for (size_t i = 0; i < scene.ObjectCount(); ++i)
        if (auto* fx = scene.ObjectAt(i)->GetComponent<ParticleEffect>()) fx->Play();
    runner.Step();

    frame.DrawScene(scene, Camera::Main(), textures);
    const uint32_t dot = textures.dot.texture;
    const std::vector<uint32_t> expected = {Sprite("back"),    Sprite("hero"), dot, dot, dot, Sprite("monster"),
                                            Sprite("tieA"),    Sprite("tieB"), dot, dot, dot, Sprite("front")};
    EXPECT_EQ(QuadTextures(frame.World()), expected);
    EXPECT_EQ(frame.World().DrawCallCount(), 8) << "each change of texture starts a call";
    EXPECT_TRUE(frame.Screen().Empty());

    frame.DrawScene(scene, nullptr, textures);
    EXPECT_TRUE(frame.World().Empty()) << "no camera, no world";
}

// A sprite whose picture is still on its way is left out of the frame, and drawn in its place
// once the picture is there.
TEST_F(FrameDrawFixture, ASpriteWhosePictureHasNotArrivedIsNotDrawnUntilItHas) {
    MakeSprite("back", "Background", 0, {0, 0, 0});
    MakeSprite("fog", "Entities", 0, {0, 0, 1});
    MakeSprite("front", "Entities", 1, {0, 0, 2});
    scene.FinishLoading();
    textures.onTheWay.insert("Sprites/fog");
    runner.Step();
    frame.DrawScene(scene, Camera::Main(), textures);
    EXPECT_EQ(QuadTextures(frame.World()), (std::vector<uint32_t>{Sprite("back"), Sprite("front")}));

    textures.onTheWay.clear();
    frame.DrawScene(scene, Camera::Main(), textures);
    EXPECT_EQ(QuadTextures(frame.World()), (std::vector<uint32_t>{Sprite("back"), Sprite("fog"), Sprite("front")}));
}

TEST_F(FrameDrawFixture, CanvasesDrawBySortOrderEachElementBeforeItsChildren) {
    auto canvas = [&](const char* name, int order) -> SceneObject& {
        SceneObject& o = scene.CreateObject(name);
        o.AddComponent<Canvas>().sortOrder = order;
        return o;
    };
    auto image = [&](const char* name, SceneObject& parent) -> SceneObject& {
        SceneObject& o = scene.CreateObject(name, &parent.GetTransform());
        o.AddComponent<UiRect>().Place({0, 0}, {10, 10}, {100, 50}, {0, 0});
        o.AddComponent<Image>().sprite = name;
        return o;
    };
    SceneObject& top = canvas("top", 1);
    image("over", top);
    SceneObject& under = canvas("under", 0);
    SceneObject& panel = image("panel", under);
    image("icon", panel);
    image("label", under);
    scene.FinishLoading();
    runner.Step();

    frame.DrawScene(scene, Camera::Main(), textures);
    EXPECT_EQ(QuadTextures(frame.Screen()),
              (std::vector<uint32_t>{Sprite("panel"), Sprite("icon"), Sprite("label"), Sprite("over")}));
}

namespace {

// A kind of drawable the engine does not know: one quad of its own texture at its object. It
// says how it draws where it registers, and the frame walk draws it like the engine's own.
class Marker : public Behaviour<Marker> {
public:
    uint32_t texture = 0;
    bool IsRenderer() const override { return true; }
    bool Visible() const override { return true; }
};

void DrawMarker(FrameDraw& frame, const Marker& m, DrawTextures&) {
    const Vec3 p = m.GetTransform().Position();
    const Vec3 corners[4] = {p, p + Vec3{1, 0, 0}, p + Vec3{1, 1, 0}, p + Vec3{0, 1, 0}};
    if (frame.OutsideView(corners)) return;
    frame.WorldList().BeginItem(0, 0, frame.Depth(p));
    frame.WorldList().AddQuad(m.texture, corners, 0, 0, 1, 1, Color::White());
}

}  // namespace

TEST_F(FrameDrawFixture, AKindRegisteredOutsideTheDrawModuleDrawsInTheWorldPassWhileEnabled) {
    static const bool registered = (Drawables::Register<Marker>(&DrawMarker, nullptr), true);
    ASSERT_TRUE(registered);
    SceneObject& o = scene.CreateObject("marker");
    Marker& marker = o.AddComponent<Marker>();
    marker.texture = 77;
    MakeSprite("back", "Background", 0, {0, 0, 0});
    scene.CreateObject("far").AddComponent<Marker>().GetTransform().SetPosition({500, 0, 0});  // culled
    scene.FinishLoading();
    runner.Step();

    frame.DrawScene(scene, Camera::Main(), textures);
    EXPECT_EQ(QuadTextures(frame.World()), (std::vector<uint32_t>{77, Sprite("back")}))
        << "layer 0 (Default) sorts before Background";
    marker.SetEnabled(false);
    frame.DrawScene(scene, Camera::Main(), textures);
    EXPECT_EQ(QuadTextures(frame.World()), (std::vector<uint32_t>{Sprite("back")}));
}
