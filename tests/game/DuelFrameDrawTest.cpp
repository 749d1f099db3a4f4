// The duel's frame as the renderer would draw it, worked out with no GPU: with every picture
// packed into one atlas page, the whole world is one draw call and the interface another.
#include <gtest/gtest.h>

#include "engine/draw/FrameDraw.h"
#include "engine/render/FontAtlas.h"
#include "engine/ui/Label.h"
#include "Scripts/Core/DamagePopupPool.h"
#include "support/DuelFixture.h"

using namespace duel_test;

namespace {

// Every texture in one page, as the game's atlas packs them.
struct OnePage : eng::DrawTextures {
    eng::TextureRegion page{1};
    const eng::TextureRegion& Get(const std::string&) override { return page; }
    const eng::TextureRegion& White() const override { return page; }
    const eng::TextureRegion& Dot() const override { return page; }
};

}  // namespace

TEST(DuelFrameDrawTest, AFrameOfPlayIsTwoDrawCallsWithOnePage) {
    DuelFixture f;
    ASSERT_TRUE(f.StartMatch());
    f.RunFor(3);  // the monster has acted: projectiles, particles and popups are about
    OnePage textures;
    eng::FrameDraw frame;
    auto font = eng::FontAtlas::Load();
    ASSERT_TRUE(font);
    frame.SetFont(font, textures.page);
    frame.DrawScene(f.scene, eng::Camera::Main(), textures);
    frame.DrawGui();
    EXPECT_EQ(frame.World().DrawCallCount(), 1);
    EXPECT_EQ(frame.Screen().DrawCallCount(), 1);
    EXPECT_TRUE(frame.Gui().Empty());
    EXPECT_EQ(frame.DrawCallCount(), 2);
    EXPECT_GT(frame.World().QuadCount(), 10) << "background, ground, combatants and their effects";
    EXPECT_GT(frame.Screen().QuadCount(), 10) << "bars, buttons and their text";
}

// A damage number reads over the hills: its label is ringed by an outline (eight copies of each
// glyph around it, under it); a label without one keeps the drop shadow (one copy).
TEST(DuelFrameDrawTest, OutlinedLabelsAreRingedAndOthersShadowed) {
    for (bool outlined : {true, false}) {
        SCOPED_TRACE(outlined ? "outlined" : "plain");
        DuelFixture f;
        f.Frame();
        OnePage textures;
        auto font = eng::FontAtlas::Load();
        ASSERT_TRUE(font);
        auto quads = [&] {
            eng::FrameDraw frame;
            frame.SetFont(font, textures.page);
            frame.DrawScene(f.scene, eng::Camera::Main(), textures);
            return frame.World().QuadCount();
        };
        const int before = quads();
        DamagePopupPool::I()->ShowDamagePopup(2, DamageTextType::物理, f.hero->effectMount->Position());
        eng::Label* shown = nullptr;
        for (eng::Label* l : f.All<eng::Label>())
            if (l->Owner().ActiveInHierarchy() && l->Text() == "2") shown = l;
        ASSERT_NE(shown, nullptr);
        EXPECT_GT(shown->outline.a, 0.0f) << "the damage number's template has an outline";
        if (!outlined) shown->outline.a = 0;
        EXPECT_EQ(quads() - before, outlined ? 9 : 2);
    }
}
