// Sprites and the sprite renderer as data: quad size, world bounds, visibility, sorting layers,
// shared materials, shadow settings and alpha fades.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

using namespace eng;

namespace {

// Checks sprite geometry, renderer state and alpha fades by reading values back from a headless
// scene; no picture is compared. Sprites come from one helper with a fixed texture of 512 by 256
// and a rect starting at (128, 64), so a test varies just the size, the pivot and the pixels per
// unit. At the default of 100 pixels per unit the usual 200 by 100 sprite measures 2 by 1 units,
// which the expected boxes build on. Frames and fades advance only when a test steps its runner.
std::shared_ptr<Sprite> MakeSprite(float w, float h, Vec2 pivot = {0.5f, 0.5f}, float ppu = 100) {
    SpriteDef d;
    d.name = "hero";
    d.texture = "Sprites/hero";
    d.textureWidth = 512;
    d.textureHeight = 256;
    d.rect = {128, 64, w, h};
    d.pixelsPerUnit = ppu;
    d.pivot = pivot;
    return Sprite::Create(d);
}

// Compares axis by axis with a small tolerance, because rotated corners are rarely exact in float;
// the label tells which vector failed.
void ExpectVec(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what << ".x";
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what << ".y";
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what << ".z";
}

}  // namespace

TEST(Sprite, SizeCornersAndTextureRectFromPixels) {
    auto s = MakeSprite(200, 100, {0.25f, 0});
    EXPECT_EQ(s->Size(), (Vec2{2, 1}));
    // The pivot is the origin of the quad: a quarter of the width 2 lies to its left, so x runs
    // from -0.5 to 1.5, and a pivot y of 0 puts the bottom edge at 0.
    EXPECT_EQ(s->LocalMin(), (Vec2{-0.5f, 0}));
    EXPECT_EQ(s->LocalMax(), (Vec2{1.5f, 1}));
    // The corner is 128/512 and 64/256, both 0.25; the size is divided by the texture's width and
    // height in the same way.
    EXPECT_EQ(s->UvRect(), (Rect{0.25f, 0.25f, 200.0f / 512, 100.0f / 256}));
    EXPECT_EQ(MakeSprite(64, 32, {0.5f, 0.5f}, 32)->Size(), (Vec2{2, 1}));

    // No texture size is given here, so pixels cannot be turned into fractions and the whole
    // texture is expected.
    SpriteDef unknownTexture;
    unknownTexture.rect = {0, 0, 10, 10};
    EXPECT_EQ(Sprite(unknownTexture).UvRect(), (Rect{0, 0, 1, 1}));
}

TEST(SpriteRendererBounds, WorldBoxOfTheQuadThroughTheWholeTransform) {
    // Extents are half sizes, 1 by 0.5 for the unscaled sprite. With the pivot in the corner and
    // the object at (1, 1, 0), x runs from 1 to 3 and the centre is 2; flipping mirrors the quad
    // about the pivot, so x runs from -1 to 1 and the centre is 0. The parent scale of 2 in the
    // last row doubles the child's position as well as its size.
    struct Case {
        const char* name;
        Vec2 pivot;
        Vec3 parentScale;
        Vec3 position, euler, scale;
        bool flipX;
        Vec3 wantCenter, wantExtents;
    };
    // Sine and cosine of 45 degrees: the half height of 0.5 splits evenly into about 0.354 along y
    // and 0.354 along z.
    const float c45 = std::sqrt(0.5f);
    const Case cases[] = {
        {"placed", {0.5f, 0.5f}, {1, 1, 1}, {3, 4, 5}, {}, {1, 1, 1}, false, {3, 4, 5}, {1, 0.5f, 0}},
        {"scaled", {0.5f, 0.5f}, {1, 1, 1}, {}, {}, {2, 3, 1}, false, {}, {2, 1.5f, 0}},
        {"negative scale mirrors", {0, 0}, {1, 1, 1}, {}, {}, {-1, 1, 1}, false, {-1, 0.5f, 0}, {1, 0.5f, 0}},
        {"quarter turn about z", {0.5f, 0.5f}, {1, 1, 1}, {}, {0, 0, 90}, {1, 1, 1}, false, {}, {0.5f, 1, 0}},
        {"tilted 45 about x", {0.5f, 0.5f}, {1, 1, 1}, {}, {45, 0, 0}, {1, 1, 1}, false, {}, {1, 0.5f * c45, 0.5f * c45}},
        {"billboard turned about y", {0.5f, 0.5f}, {1, 1, 1}, {}, {0, 90, 0}, {1, 1, 1}, false, {}, {0, 0.5f, 1}},
        {"corner pivot", {0, 0}, {1, 1, 1}, {1, 1, 0}, {}, {1, 1, 1}, false, {2, 1.5f, 0}, {1, 0.5f, 0}},
        {"corner pivot flipped", {0, 0}, {1, 1, 1}, {1, 1, 0}, {}, {1, 1, 1}, true, {0, 1.5f, 0}, {1, 0.5f, 0}},
        {"under a scaled parent", {0.5f, 0.5f}, {2, 2, 2}, {1, 0, 0}, {}, {1, 1, 1}, false, {2, 0, 0}, {2, 1, 0}},
    };
    HeadlessRunner runner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene, but each adds its own parent and child, so transforms set for
        // one row do not carry over to the next.
        SceneObject& parent = runner.GetScene().CreateObject("parent");
        parent.GetTransform().SetLocalScale(c.parentScale);
        SceneObject& o = runner.GetScene().CreateObject("sprite", &parent.GetTransform());
        o.GetTransform().SetLocalPosition(c.position);
        o.GetTransform().SetLocalEulerAngles(c.euler);
        o.GetTransform().SetLocalScale(c.scale);
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite = MakeSprite(200, 100, c.pivot);
        r.flipX = c.flipX;
        Bounds b = r.Bounds();
        ExpectVec(b.center, c.wantCenter, "centre");
        ExpectVec(b.extents, c.wantExtents, "extents");
    }
}

TEST(SpriteRendererBounds, FlippingMovesTextureCornersAndWithoutASpriteTheBoxIsAPoint) {
    HeadlessRunner runner;
    SceneObject& o = runner.GetScene().CreateObject("sprite");
    o.GetTransform().SetPosition({2, 3, 4});
    auto& r = o.AddComponent<SpriteRenderer>();
    Bounds empty = r.Bounds();
    EXPECT_EQ(empty.center, (Vec3{2, 3, 4}));
    EXPECT_EQ(empty.extents, (Vec3{}));

    r.sprite = MakeSprite(200, 100);
    // Corners come in the order bottom-left, bottom-right, top-right, top-left. Around (2, 3, 4)
    // the 2 by 1 quad spans x from 1 to 3 and y from 2.5 to 3.5.
    auto plain = r.WorldCorners();
    ExpectVec(plain[0], {1, 2.5f, 4}, "bottom-left");
    ExpectVec(plain[2], {3, 3.5f, 4}, "top-right");
    r.flipX = true;
    r.flipY = true;
    auto flipped = r.WorldCorners();
    // An index follows the texture's corner, not the place in the world, so flipping both axes
    // moves each checked corner two places on: 0 to 2 and 1 to 3.
    ExpectVec(flipped[0], plain[2], "the texture's bottom-left now at the top-right");
    ExpectVec(flipped[1], plain[3], "bottom-right to top-left");
}

namespace {
// Counts the BeforeRender calls its object receives; placed beside a renderer, it shows in which
// frames that renderer was taken as visible.
class BeforeRenderCounter : public Behaviour<BeforeRenderCounter> {
public:
    int count = 0;
    void BeforeRender() override { ++count; }
};
}  // namespace

TEST(SpriteRendererVisibility, BeforeRenderRunsOnlyWhileTheRendererIsVisible) {
    HeadlessRunner runner;
    SceneObject& o = runner.GetScene().CreateObject("sprite");
    auto& r = o.AddComponent<SpriteRenderer>();
    auto& counter = o.AddComponent<BeforeRenderCounter>();
    EXPECT_TRUE(r.IsRenderer());

    runner.Step();
    EXPECT_FALSE(r.Visible());
    EXPECT_EQ(counter.count, 0) << "no sprite: nothing to draw";

    r.sprite = MakeSprite(10, 10);
    runner.Step();
    EXPECT_TRUE(r.Visible());
    EXPECT_EQ(counter.count, 1);

    // Alpha plays no part in visibility, so code in BeforeRender keeps running even when a fade
    // has reached zero.
    r.color.a = 0;
    runner.Step();
    EXPECT_EQ(counter.count, 2) << "a fully faded sprite is still drawn";

    r.SetEnabled(false);
    runner.Step();
    EXPECT_FALSE(r.Visible());
    EXPECT_EQ(counter.count, 2);
}

// The runner's engine owns the table, which starts with "Default" alone.
struct SortingLayerFixture : ::testing::Test {
    HeadlessRunner runner;
    // Indices follow the order of adding, after "Default" at 0: Background 1, Entities 2, Tilemap
    // 3, Effects 4. The tests below rely on these numbers. The runner is a member, so it is
    // already constructed when this runs.
    void SetUp() override {
        for (const char* n : {"Background", "Entities", "Tilemap", "Effects"}) SortingLayers::Add(n);
    }
};

TEST_F(SortingLayerFixture, TableKeepsOrderAndNamesOnce) {
    EXPECT_EQ(SortingLayers::Count(), 5);
    EXPECT_EQ(SortingLayers::IndexOf("Default"), 0);
    EXPECT_EQ(SortingLayers::IndexOf("Entities"), 2);
    EXPECT_EQ(SortingLayers::Add("Entities"), 2) << "an existing name keeps its place";
    EXPECT_EQ(SortingLayers::Count(), 5);
    EXPECT_EQ(SortingLayers::IndexOf("entities"), -1) << "names are exact";
    EXPECT_EQ(SortingLayers::NameAt(4), "Effects");
    // An index past the end yields an empty name, not an error.
    EXPECT_EQ(SortingLayers::NameAt(5), "");
    // Resetting keeps "Default", so index 0 stays valid as the fallback for renderers.
    SortingLayers::Reset();
    EXPECT_EQ(SortingLayers::Count(), 1);
    EXPECT_EQ(SortingLayers::NameAt(0), "Default");
}

TEST_F(SortingLayerFixture, RendererMovesToKnownLayersByNameOnly) {
    auto& r = runner.GetScene().CreateObject("sprite").AddComponent<SpriteRenderer>();
    EXPECT_EQ(r.sortingLayerName, "Default");
    EXPECT_EQ(r.SortingLayerIndex(), 0);

    EXPECT_TRUE(r.SetSortingLayerByName("Entities"));
    EXPECT_EQ(r.sortingLayerName, "Entities");
    EXPECT_EQ(r.SortingLayerIndex(), 2);

    // The capture has to exist before the failing call, since the warning is read back from it.
    LogCapture log;
    EXPECT_FALSE(r.SetSortingLayerByName("Nope"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Sorting layer not found: Nope"));
    EXPECT_EQ(r.sortingLayerName, "Entities") << "an unknown name changes nothing";

    // Writing the field directly bypasses the check in SetSortingLayerByName. The index is found
    // from the name when asked for, so a stale name shows up only there.
    r.sortingLayerName = "Removed";  // a name the table lost since: drawn with "Default"
    EXPECT_EQ(r.SortingLayerIndex(), 0);
}

TEST_F(SortingLayerFixture, ShadowSettingsMaterialAndClonesShareWhatTheyShould) {
    Scene& scene = runner.GetScene();
    SceneObject& o = scene.CreateObject("sprite");
    auto& r = o.AddComponent<SpriteRenderer>();
    EXPECT_EQ(r.shadowCastingMode, ShadowCasting::Off);
    EXPECT_FALSE(r.receiveShadows);
    // The numeric values are pinned too, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(ShadowCasting::TwoSided), 2);
    EXPECT_EQ(static_cast<int>(ShadowCasting::ShadowsOnly), 3);

    auto shadowMat = Material::Create("Shadow", "sprite-lit");
    r.sprite = MakeSprite(100, 100);
    r.material = shadowMat;
    r.receiveShadows = true;
    r.shadowCastingMode = ShadowCasting::TwoSided;
    r.SetSortingLayerByName("Entities");
    r.sortingOrder = 3;
    r.color = {1, 0.5f, 0.25f, 0.3f};
    r.flipX = true;

    // Cloned only after the fields are set, so a setting that cloning left behind would differ
    // from the original below.
    auto* copy = scene.Clone(o).GetComponent<SpriteRenderer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sprite, r.sprite) << "the sprite asset is shared, not copied";
    EXPECT_EQ(copy->material, shadowMat);
    EXPECT_TRUE(copy->receiveShadows);
    EXPECT_EQ(copy->shadowCastingMode, ShadowCasting::TwoSided);
    EXPECT_EQ(copy->sortingLayerName, "Entities");
    EXPECT_EQ(copy->sortingOrder, 3);
    EXPECT_EQ(copy->color, r.color);
    EXPECT_TRUE(copy->flipX);

    shadowMat->color = Color::Red();
    EXPECT_EQ(copy->material->color, Color::Red()) << "a shared material changes for every holder";
    copy->color.a = 1;
    EXPECT_FLOAT_EQ(r.Alpha(), 0.3f) << "the colour is the renderer's own";
}

TEST(SpriteFade, AlphaAloneMovesToItsEndInTime) {
    HeadlessRunner runner(0.01f);
    SceneObject& o = runner.GetScene().CreateObject("sprite");
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = MakeSprite(10, 10);
    r.color = {0.2f, 0.4f, 0.6f, 1};
    runner.Step();

    RenderTweens::FadeSprite(r, 0.3f, 0.2f).SetEase(Ease::Linear);
    // Half of the 0.2 seconds has passed, so the linear fade from 1 to 0.3 stands near 0.65. The
    // checks ask only for a value between the ends, which leaves room for a frame more or less.
    runner.RunFor(0.1f);
    EXPECT_GT(r.color.a, 0.3f);
    EXPECT_LT(r.color.a, 1.0f);
    // This makes 0.25 seconds in all, past the end of the fade, so alpha must rest on the end
    // value and not overshoot it.
    runner.RunFor(0.15f);
    EXPECT_FLOAT_EQ(r.color.a, 0.3f);
    EXPECT_EQ(r.color.WithAlpha(1), (Color{0.2f, 0.4f, 0.6f, 1})) << "red, green and blue untouched";

    Tweens::KillTarget(r);  // nothing left to kill; must be harmless
    RenderTweens::FadeSprite(r, 1, 0.2f);
    // Two frames are 0.02 seconds, a tenth of the fade. The 0.3 seconds run after the kill would
    // be enough to finish it if it were still alive.
    runner.StepFrames(2);
    Tweens::KillTarget(r);
    float stopped = r.color.a;
    runner.RunFor(0.3f);
    EXPECT_FLOAT_EQ(r.color.a, stopped) << "killing by the renderer stops the fade where it stands";
    EXPECT_LT(stopped, 1.0f);
}

TEST(SpriteFade, AFadeBackStartedMidwayWinsAndAGoneRendererStopsItsFade) {
    HeadlessRunner runner(0.01f);
    Scene& scene = runner.GetScene();
    SceneObject& o = scene.CreateObject("sprite");
    auto& r = o.AddComponent<SpriteRenderer>();
    runner.Step();
    // Enter and leave within the fade's time: the fade out is not stopped, the later fade
    // back ends last.
    RenderTweens::FadeSprite(r, 0.3f, 0.2f);
    // The first fade has 0.15 seconds left here, while the one started next runs about 0.05
    // seconds longer than that. Once the first has ended, only the second still writes alpha, so
    // it settles at 1.
    runner.RunFor(0.05f);
    RenderTweens::FadeSprite(r, 1, 0.2f);
    runner.RunFor(0.5f);
    EXPECT_FLOAT_EQ(r.color.a, 1);

    RenderTweens::FadeSprite(r, 0, 0.2f);
    // One frame lets the fade get under way, so the object is destroyed with most of the 0.2
    // seconds still to run.
    runner.Step();
    scene.Destroy(o);
    runner.RunFor(0.3f);  // the tween must not touch the freed renderer
    EXPECT_EQ(scene.FindObject("sprite"), nullptr);
}
