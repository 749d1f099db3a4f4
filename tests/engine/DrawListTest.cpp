// What a frame draws, without a GPU: the order of a pass's items, its texture runs and draw
// calls, and the scene walk that fills the world and screen passes.
#include <gtest/gtest.h>

#include <map>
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

// Textures by name, each its own id in the order first asked for; white 900, dot 901.
struct NamedTextures : DrawTextures {
    std::map<std::string, TextureRegion> regions;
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
        list.ForEachDrawCall([&](uint32_t, uint32_t chunk, uint32_t first, uint32_t count) {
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
