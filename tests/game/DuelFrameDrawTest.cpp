// The duel's frame as the renderer would draw it, worked out with no GPU: with every picture
// packed into one atlas page, the whole world is one draw call and the interface another.
#include <gtest/gtest.h>

#include "engine/draw/FrameDraw.h"
#include "engine/render/FontAtlas.h"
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
