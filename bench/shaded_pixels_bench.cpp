// Pixels a frame of the duel shades, as the renderer's draw lists lay them out (no GPU): the
// clipped area of every quad of the three passes, over the 1280 x 720 screen, for frames of play
// before the boss phase, while its fog comes in, and once it is in place. Headless, seed 1, the
// automatic player, the scene's own healths, so the match reaches the boss phase (at about 24 s)
// and goes on in it.
//
// Options: --seconds S (default 45) of play after the start button; --seed N (default 1).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Scripts/Core/Player.h"
#include "app/AutoPlayer.h"
#include "app/DuelScene.h"
#include "engine/audio/Audio.h"
#include "engine/files/FileBytes.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/draw/FrameDraw.h"
#include "engine/draw/PackedAtlas.h"
#include "engine/render/Camera.h"
#include "engine/render/FontAtlas.h"
#include "engine/resources/Resources.h"

namespace {

constexpr eng::Vec2 kScreen{1280, 720};

// The build's packed atlas without a GPU: each image's region as the renderer would have it
// (its page's number for a texture), so runs and draw calls come out as in the window.
class PackedRegions final : public eng::DrawTextures {
public:
    explicit PackedRegions(const eng::PackedAtlas& atlas) {
        for (const eng::PackedAtlas::Image& i : atlas.images) {
            eng::TextureRegion r;
            r.texture = static_cast<uint32_t>(i.page + 1);
            r.width = i.width;
            r.height = i.height;
            r.opaqueRows = i.opaqueRows;
            r.ink = i.ink;
            regions_.push_back({i.name, r});
        }
        white_ = Find("#white");
        dot_ = Find("#dot");
    }
    const eng::TextureRegion& Get(const std::string& name) override { return Find(name); }
    const eng::TextureRegion& White() const override { return white_; }
    const eng::TextureRegion& Dot() const override { return dot_; }

private:
    const eng::TextureRegion& Find(const std::string& name) const {
        for (const auto& [n, r] : regions_)
            if (n == name) return r;
        return white_;
    }
    std::vector<std::pair<std::string, eng::TextureRegion>> regions_;
    eng::TextureRegion white_, dot_;
};

struct Tally {
    double sum = 0, peak = 0;
    long frames = 0;
    void Add(double factor) {
        sum += factor;
        peak = std::max(peak, factor);
        ++frames;
    }
    void Print(const char* what) const {
        if (frames == 0) {
            std::printf("%-34s no frames\n", what);
            return;
        }
        std::printf("%-34s %6ld frames  mean %.3f  peak %.3f screens\n", what, frames, sum / frames, peak);
    }
};

}  // namespace

int main(int argc, char** argv) {
    float seconds = 45;
    uint32_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::strtof(argv[i + 1], nullptr);
        else if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else {
            std::fprintf(stderr, "shaded_pixels_bench: unknown option %s (--seconds S, --seed N)\n", argv[i]);
            return 2;
        }
    }
    const auto text = eng::ReadFileText(DUEL_BINARY_DIR "/Resources/Atlas/sprites.json", eng::Resources::MostTextBytes);
    std::string why;
    const auto atlas = text ? eng::PackedAtlas::Parse(*text, &why) : std::nullopt;
    if (!atlas) {
        std::fprintf(stderr, "shaded_pixels_bench: no packed atlas in the build (%s)\n", why.c_str());
        return 1;
    }
    PackedRegions textures(*atlas);

    eng::HeadlessRunner runner(1.0f / 60.0f);
    eng::Random::Seed(seed);  // the runner's engine's generator
    eng::Resources::AddRoot(DUEL_BINARY_DIR "/Resources");  // the runner's engine starts its own list
    eng::Engine& engine = runner.GetEngine();
    engine.Get<eng::Audio>();
    eng::Camera::SetScreenSize(kScreen);
    const DuelSceneRefs refs = LoadDuel(runner.GetScene(), {});
    runner.GetScene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>(0.8f);

    eng::FrameDraw frame;
    auto font = eng::FontAtlas::Load();
    if (font) frame.SetFont(font, textures.Get(font->ImagePath()));
    engine.AddHook(eng::FramePhase::Render, [&] { frame.DrawScene(runner.GetScene(), eng::Camera::Main(), textures); });
    Tally menu, before, comingIn, inPlace;
    engine.AddHook(eng::FramePhase::GuiEnd, [&] {
        frame.DrawGui();
        const double factor = frame.ShadedPixels(kScreen) / (kScreen.x * kScreen.y);
        if (refs.player->state != GameState::Playing && !refs.player->isPlus) return menu.Add(factor);
        if (!refs.player->isPlus) return before.Add(factor);
        const auto fog = refs.player->frog.Get();
        const bool settled = fog && std::abs(fog->Position().x - 10) < 1e-3f;
        (settled ? inPlace : comingIn).Add(factor);
    });

    if (!runner.RunUntil([&] { return refs.player->state == GameState::Playing; }, 10)) {
        std::fprintf(stderr, "shaded_pixels_bench: the match did not start\n");
        return 1;
    }
    runner.RunFor(seconds);
    std::printf("shaded pixels of a frame over the %gx%g screen (seed %u, %g s of play):\n", kScreen.x, kScreen.y,
                seed, seconds);
    before.Print("before the boss phase");
    comingIn.Print("boss phase, the fog coming in");
    inPlace.Print("boss phase, the fog in place");
    Tally boss = comingIn;
    boss.sum += inPlace.sum;
    boss.frames += inPlace.frames;
    boss.peak = std::max(boss.peak, inPlace.peak);
    boss.Print("boss phase, all of it");
    return 0;
}
