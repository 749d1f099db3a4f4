// The drawing benchmark's peer: a plain SDL2 program (Debian's libsdl2-dev) that draws the
// duel's layers the straightforward way, as a reference for what a frame of the game costs in a
// window. Every frame it clears the screen and draws, all with linear filtering and blending:
// the sky as tiles over the whole screen, the ground strip in tiles 1.2 sky tiles wide laid one
// sky tile apart (so the screen is covered as the duel covered it before it drew fewer pixels),
// both scrolling at the duel's 5 units a second; the two combatants with their shadows; the
// two health bars and the three buttons of the interface; and a line of text from the game's
// baked font. Frames are paced to 60 a second. It reads the pictures the build drew.
//
//   peer_window [--seconds S] [--frames N] [--shot FILE.png]
//     default 45 s; --frames 1 draws one frame; --shot saves the last frame drawn
//
// It writes "first frame drawn" on its error output once its first frame is up (for the
// start-up benchmark), and at the end "peer: N frames in T s, renderer NAME".
#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kPixelsPerUnit = kHeight / 10.8f;  // the duel's camera shows 10.8 units of height
constexpr float kScroll = 5 * kPixelsPerUnit;      // pixels a second

struct Picture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

Picture Load(SDL_Renderer* renderer, const std::string& file) {
    Picture p;
    int channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "peer_window: cannot read %s\n", file.c_str());
        std::exit(1);
    }
    p.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    SDL_UpdateTexture(p.texture, nullptr, pixels, p.width * 4);
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    stbi_image_free(pixels);
    return p;
}

struct Glyph {
    SDL_Rect from;
    int left = 0, top = 0;
    float advance = 0;
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 45;
    long frames = -1;
    std::string shot;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--frames") == 0) frames = std::atol(argv[i + 1]);
        else if (std::strcmp(argv[i], "--shot") == 0) shot = argv[i + 1];
        else {
            std::fprintf(stderr, "peer_window: unknown option %s (--seconds S, --frames N, --shot FILE)\n", argv[i]);
            return 2;
        }
    }
    const std::string root = DUEL_BINARY_DIR "/Resources/";
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "peer_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "peer_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);

    const Picture sky = Load(renderer, root + "Sprites/bg_tile.png"), ground = Load(renderer, root + "Sprites/ground.png");
    const Picture hero = Load(renderer, root + "Sprites/hero.png"), monster = Load(renderer, root + "Sprites/monster.png");
    const Picture shadow = Load(renderer, root + "Sprites/shadow.png"), button = Load(renderer, root + "Sprites/button.png");
    // Tinted as the duel tints them: shadows black at 35%, the buttons in their three colours.
    SDL_SetTextureColorMod(shadow.texture, 0, 0, 0);
    SDL_SetTextureAlphaMod(shadow.texture, 89);
    const Uint8 buttonColours[3][3] = {{230, 120, 50}, {60, 130, 220}, {60, 170, 80}};
    const Picture font = Load(renderer, root + "Fonts/atlas.png");
    std::ifstream in(root + "Fonts/atlas.json");
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json description = nlohmann::json::parse(text.str(), nullptr, false);
    std::vector<Glyph> glyphs(128);
    for (const auto& g : description.value("glyphs", nlohmann::json::array())) {
        const int cp = g["cp"].get<int>();
        if (cp < 0 || cp >= 128) continue;
        glyphs[cp] = {{g["x"].get<int>(), g["y"].get<int>(), g["w"].get<int>(), g["h"].get<int>()},
                      g["left"].get<int>(), g["top"].get<int>(), g["advance"].get<float>()};
    }
    const char* line = "Shoot W    Dodge A    Strike D    6/10    6/24";

    // The duel's sizes on this screen: a sky tile 20 units wide; the ground strip 24 x 4 units
    // hanging 4.2 under the tile's centre; sprites at 100 pixels a unit.
    const float tileW = 20 * kPixelsPerUnit, groundW = 24 * kPixelsPerUnit, groundH = 4 * kPixelsPerUnit;
    const float groundTop = kHeight * 0.5f + 2.2f * kPixelsPerUnit;
    auto sprite = [&](const Picture& p, float cx, float cy, SDL_RendererFlip flip = SDL_FLIP_NONE) {
        const float w = p.width / 100.0f * kPixelsPerUnit, h = p.height / 100.0f * kPixelsPerUnit;
        const SDL_FRect to{cx - w / 2, cy - h / 2, w, h};
        SDL_RenderCopyExF(renderer, p.texture, nullptr, &to, 0, nullptr, flip);
    };

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long drawn = 0;
    for (;; ++drawn) {
        if (frames >= 0 ? drawn >= frames : std::chrono::duration<double>(Clock::now() - start).count() >= seconds) break;
        // Paced to 60 frames a second: wait for this frame's moment.
        std::this_thread::sleep_until(start + std::chrono::microseconds(drawn * 1000000 / 60));
        for (SDL_Event e; SDL_PollEvent(&e);)
            if (e.type == SDL_QUIT) frames = drawn;
        const float t = static_cast<float>(drawn) / 60;
        const float offset = std::fmod(t * kScroll, tileW);

        SDL_SetRenderDrawColor(renderer, 133, 189, 219, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < 3; ++i) {
            const float x = i * tileW - offset;
            const SDL_FRect to{x, 0, tileW, static_cast<float>(kHeight)};
            SDL_RenderCopyF(renderer, sky.texture, nullptr, &to);
        }
        for (int i = 0; i < 3; ++i) {
            const float centre = i * tileW - offset + tileW / 2;
            const SDL_FRect to{centre - groundW / 2, groundTop, groundW, groundH};
            SDL_RenderCopyF(renderer, ground.texture, nullptr, &to);
        }
        const float bob = 4 * std::sin(t * 3);
        const float feet = kHeight * 0.5f + 1.2f * kPixelsPerUnit;
        sprite(shadow, kWidth * 0.5f - 4 * kPixelsPerUnit, feet + 0.95f * kPixelsPerUnit);
        sprite(shadow, kWidth * 0.5f + 4 * kPixelsPerUnit, feet + 0.95f * kPixelsPerUnit);
        sprite(hero, kWidth * 0.5f - 4 * kPixelsPerUnit, feet + bob);
        sprite(monster, kWidth * 0.5f + 4 * kPixelsPerUnit, feet - bob, SDL_FLIP_HORIZONTAL);

        // The interface, laid out as the duel's canvas puts it on this screen.
        for (float x : {40.0f, 813.0f}) {
            SDL_SetRenderDrawColor(renderer, 36, 48, 72, 255);
            const SDL_FRect bar{x, 24, 427, 32};
            SDL_RenderFillRectF(renderer, &bar);
            SDL_SetRenderDrawColor(renderer, 82, 214, 110, 255);
            const SDL_FRect fill{x + 3, 27, 250, 26};
            SDL_RenderFillRectF(renderer, &fill);
        }
        for (int b = 0; b < 3; ++b) {
            const SDL_FRect to{360.0f + 280 * b - 120, 720 - 87 - 57, 240, 113};
            SDL_SetTextureColorMod(button.texture, buttonColours[b][0], buttonColours[b][1], buttonColours[b][2]);
            SDL_RenderCopyF(renderer, button.texture, nullptr, &to);
        }
        float pen = 120;
        for (const char* c = line; *c; ++c) {
            const Glyph& g = glyphs[static_cast<unsigned char>(*c) & 127];
            if (g.from.w > 0) {
                const SDL_FRect to{pen + g.left * 0.6f, 160 - g.top * 0.6f, g.from.w * 0.6f, g.from.h * 0.6f};
                SDL_RenderCopyF(renderer, font.texture, &g.from, &to);
            }
            pen += g.advance * 0.6f;
        }
        if (!shot.empty()) {
            std::vector<unsigned char> pixels(kWidth * kHeight * 4);
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), kWidth * 4);
            stbi_write_png(shot.c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4);
        }
        SDL_RenderPresent(renderer);
        if (drawn == 0) {
            std::fputs("first frame drawn\n", stderr);
            std::fflush(stderr);
        }
    }
    std::fprintf(stderr, "peer: %ld frames in %.1f s, renderer %s\n", drawn,
                 std::chrono::duration<double>(Clock::now() - start).count(), info.name);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
