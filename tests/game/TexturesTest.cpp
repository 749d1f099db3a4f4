// The sprite textures the build draws (tools/texgen), read back from the build tree: every
// sprite the scene shows has its picture at the size the sprite table gives, the sky tiles and
// the ground join without a seam, and the pictures have the transparency and tones the scene
// relies on (tinted ones are white, the monster takes the boss phase's red).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/DuelScene.h"
#include "app/DuelSprites.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"

#if __has_include(<stb/stb_image.h>)
#define DUEL_TEST_HAS_STB 1
// A private copy of stb's reader for this file (third-party code: its warnings are its own).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
#endif

namespace {

const std::filesystem::path kSpriteDir = DUEL_BINARY_DIR "/Resources/Sprites";

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    int Alpha(int x, int y) const { return At(x, y)[3]; }
};

std::optional<Png> Load(const std::string& name) {
#ifdef DUEL_TEST_HAS_STB
    const std::string file = (kSpriteDir / (name + ".png")).string();
    Png png;
    int channels = 0;
    stbi_uc* data = stbi_load(file.c_str(), &png.width, &png.height, &channels, 4);
    if (!data) return std::nullopt;
    png.rgba.assign(data, data + static_cast<size_t>(png.width) * png.height * 4);
    stbi_image_free(data);
    return png;
#else
    (void)name;
    return std::nullopt;
#endif
}

class Textures : public ::testing::Test {
protected:
    eng::Engine engine_;  // the sprite table is an engine's
    void SetUp() override {
#ifndef DUEL_TEST_HAS_STB
        GTEST_SKIP() << "stb (libstb-dev) is not installed: the build draws no textures";
#endif
        if (!std::filesystem::is_directory(kSpriteDir)) GTEST_SKIP() << "no sprite textures were drawn into " << kSpriteDir;
    }

    static Png Must(const std::string& name) {
        auto png = Load(name);
        EXPECT_TRUE(png) << name << ".png is missing or unreadable";
        return png ? *png : Png{};
    }
};

// The sprites the duel scene and its templates use, all from the sprite table.
const char* const kSceneSprites[] = {"hero", "monster", "shadow", "sword", "arrow", "spark", "fog", "bg_tile", "ground"};

TEST_F(Textures, EverySpriteOfTheTableHasItsPictureAtItsSize) {
    DuelSprites::Register();
    for (const char* name : kSceneSprites) {
        SCOPED_TRACE(name);
        auto sprite = DuelSprites::Get(name);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->Texture(), std::string("Sprites/") + name);
        Png png = Must(name);
        EXPECT_EQ(png.width, static_cast<int>(sprite->PixelRect().width));
        EXPECT_EQ(png.height, static_cast<int>(sprite->PixelRect().height));
    }
    Png button = Must("button");
    EXPECT_GT(button.width, button.height) << "the buttons are wider than tall";
}

TEST_F(Textures, EverythingTheSceneDrawsHasAPicture) {
    eng::HeadlessRunner runner(1.0f / 60.0f);
    const std::filesystem::path content = DUEL_BINARY_DIR "/Resources";
    const auto& roots = eng::Resources::Roots();
    if (std::find(roots.begin(), roots.end(), content) == roots.end()) eng::Resources::AddRoot(content);
    runner.GetEngine().Get<eng::Audio>();
    LoadDuel(runner.GetScene());

    std::set<std::string> textures;
    eng::Scene& scene = runner.GetScene();
    for (size_t i = 0; i < scene.ObjectCount(); ++i) {
        eng::SceneObject* o = scene.ObjectAt(i);
        if (!o) continue;
        for (auto* r : o->GetComponents<eng::SpriteRenderer>())
            if (r->sprite) textures.insert(r->sprite->Texture());
        for (auto* img : o->GetComponents<eng::Image>())
            if (!img->sprite.empty()) textures.insert("Sprites/" + img->sprite);
    }
    ASSERT_FALSE(textures.empty());
    EXPECT_TRUE(textures.count("Sprites/button")) << "the buttons draw the button picture";
    for (const std::string& t : textures)
        EXPECT_TRUE(std::filesystem::is_regular_file(content / (t + ".png"))) << t << " has no picture";
}

// Sum over the rows of the colour difference between two columns.
long ColumnStep(const Png& png, int a, int b) {
    long sum = 0;
    for (int y = 0; y < png.height; ++y)
        for (int c = 0; c < 4; ++c) sum += std::abs(png.At(a, y)[c] - png.At(b, y)[c]);
    return sum;
}

TEST_F(Textures, SkyTilesJoinWithoutASeam) {
    Png bg = Must("bg_tile");
    ASSERT_GT(bg.width, 2);
    // The last column meets the next tile's first one: that step may be no larger than the
    // largest step between two neighbouring columns inside the tile.
    long inside = 0;
    for (int x = 0; x + 1 < bg.width; ++x) inside = std::max(inside, ColumnStep(bg, x, x + 1));
    long seam = ColumnStep(bg, bg.width - 1, 0);
    EXPECT_LE(seam, inside);
    EXPECT_LT(static_cast<double>(seam) / (bg.height * 4), 3.0) << "mean step across the seam, of 255";
    // The sky is opaque everywhere: nothing of the clear colour shows through.
    for (int y = 0; y < bg.height; y += 7)
        for (int x = 0; x < bg.width; x += 7) ASSERT_EQ(bg.Alpha(x, y), 255) << x << "," << y;
}

TEST_F(Textures, GroundStripsMeetEdgeToEdgeAndHideTheSkysLastRows) {
    Png ground = Must("ground");
    Png bg = Must("bg_tile");
    DuelSprites::Register();
    const auto groundSprite = DuelSprites::Get("ground"), sky = DuelSprites::Get("bg_tile");
    // One strip a sky tile, side by side: no pixel is drawn twice, and the last column joins
    // the next strip's first as smoothly as neighbouring columns inside.
    EXPECT_EQ(groundSprite->Size().x, sky->Size().x);
    long inside = 0;
    for (int x = 0; x + 1 < ground.width; ++x) inside = std::max(inside, ColumnStep(ground, x, x + 1));
    EXPECT_LE(ColumnStep(ground, ground.width - 1, 0), inside);
    // Grass blades leave gaps along the top; below them the earth is solid from some row on.
    int gaps = 0;
    for (int x = 0; x < ground.width; ++x) gaps += ground.Alpha(x, 0) < 128;
    EXPECT_GT(gaps, ground.width / 4);
    int solidFrom = ground.height;
    for (int y = ground.height - 1; y >= 0; --y) {
        bool solid = true;
        for (int x = 0; x < ground.width && solid; ++x) solid = ground.Alpha(x, y) == 255;
        if (!solid) break;
        solidFrom = y;
    }
    ASSERT_LT(solidFrom, ground.height / 4);
    // The scene hangs the strip 4.2 units under its tile's centre: the sky must reach down to
    // where the earth turns solid (or the clear colour shows through the blades), and need not
    // go further.
    constexpr float kGroundBelowTile = 4.2f;
    const float solidTop = -kGroundBelowTile + groundSprite->LocalMax().y - solidFrom / groundSprite->PixelsPerUnit();
    EXPECT_LE(sky->LocalMin().y, solidTop);
    EXPECT_GT(sky->LocalMin().y, solidTop - 0.25f) << "rows of sky under the solid earth are drawn for nothing";
    EXPECT_NEAR(sky->LocalMax().y, 5.4f, 1e-4f) << "the sky's top meets the top of the screen";
    EXPECT_EQ(bg.height, static_cast<int>(sky->PixelRect().height));
}

TEST_F(Textures, CombatantsAreCutOutAndStandOnTheGround) {
    DuelSprites::Register();
    // Both combatants have their centre one world unit above the ground line.
    constexpr float kCentreAboveGround = 1.0f;
    for (const char* name : {"hero", "monster"}) {
        SCOPED_TRACE(name);
        Png png = Must(name);
        ASSERT_GT(png.width, 16);
        const float feetRow = png.height * 0.5f + kCentreAboveGround * DuelSprites::Get(name)->PixelsPerUnit();
        for (int y : {0, png.height - 1})
            for (int x : {0, png.width - 1}) EXPECT_EQ(png.Alpha(x, y), 0) << "corner " << x << "," << y;
        EXPECT_EQ(png.Alpha(png.width / 2, png.height / 2), 255) << "the body is solid";
        int opaque = 0, lowest = 0;
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x)
                if (png.Alpha(x, y) == 255) {
                    ++opaque;
                    lowest = y;
                }
        EXPECT_GT(opaque, png.width * png.height / 5);
        EXPECT_NEAR(lowest, feetRow, 4) << "the feet rest on the ground line";
    }
}

TEST_F(Textures, MonsterIsLightAndNeutralSoTheBossTintShows) {
    Png png = Must("monster");
    double light = 0, chroma = 0;
    int n = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            const uint8_t* p = png.At(x, y);
            if (p[3] < 255) continue;
            int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            light += (p[0] + p[1] + p[2]) / (3.0 * 255);
            chroma += (hi - lo) / 255.0;
            ++n;
        }
    ASSERT_GT(n, 0);
    EXPECT_GT(light / n, 0.6);
    EXPECT_LT(chroma / n, 0.12);
}

TEST_F(Textures, TintedPicturesAreWhiteWithSoftEdges) {
    for (const char* name : {"shadow", "spark", "fog", "button"}) {
        SCOPED_TRACE(name);
        Png png = Must(name);
        ASSERT_GT(png.width, 0);
        for (int y : {0, png.height - 1})
            for (int x : {0, png.width - 1}) EXPECT_EQ(png.Alpha(x, y), 0) << "corner " << x << "," << y;
        // Most of what shows is white or a light grey: the tint gives the colour.
        int shown = 0, light = 0, partial = 0;
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x) {
                const uint8_t* p = png.At(x, y);
                if (p[3] == 0) continue;
                ++shown;
                partial += p[3] < 255;
                light += std::min({p[0], p[1], p[2]}) >= 150 && std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 8;
            }
        ASSERT_GT(shown, 0);
        EXPECT_GT(light, shown * 9 / 10);
        EXPECT_GT(partial, 0) << "the edge fades";
    }
}

}  // namespace
