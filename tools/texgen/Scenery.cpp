// The landscape: the sky tile behind the duel, the ground strip the combatants stand on, and
// the fog bank of the boss phase. The scene lays sky tiles side by side and scrolls them, so
// everything across a tile repeats exactly every tile width (periodic height lines, noise and
// shapes drawn wrapped). The ground strip is as wide as the tile, so its copies meet edge to
// edge. The sky tile stops a few rows below the ground's top, where the earth turns solid: the
// rest of the sky would lie under the earth, never seen.
#include <array>
#include <vector>
#include <numbers>

#include "tools/texgen/Catalog.h"

namespace texgen {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// A height line across a periodic picture: the y of its top at x, and the fill below it.
struct Ridge {
    std::function<float(float)> top;

    // Distance to the line, negative below it (inside the hill).
    float operator()(V2 p) const {
        float slope = (top(p.x + 0.5f) - top(p.x - 0.5f));
        return (top(p.x) - p.y) / std::sqrt(1 + slope * slope);
    }
};

// A shape drawn at x, x - period and x + period, so it wraps across the picture's side edges.
Shape Wrapped(Shape s, float period) {
    return [s = std::move(s), period](V2 p) {
        return std::fmin(s(p), std::fmin(s({p.x - period, p.y}), s({p.x + period, p.y})));
    };
}

// Harmonic `k` of a wave that repeats every `period` pixels.
float Wave(float x, float period, int k, float phase) { return std::sin(kTwoPi * k * x / period + phase); }

// A puffy cloud: round heaps on a flat base, its centre at `c`, `s` its scale.
Shape Cloud(V2 c, float s) {
    return [c, s](V2 p) {
        using namespace sdf;
        V2 q = (p - c) * (1 / s);
        float d = Box(q, {0, 10}, {62, 12}, 12);
        d = SmoothUnion(d, Circle(q, {-38, 0}, 22), 8);
        d = SmoothUnion(d, Circle(q, {-8, -14}, 32), 8);
        d = SmoothUnion(d, Circle(q, {26, -4}, 26), 8);
        d = SmoothUnion(d, Circle(q, {50, 6}, 16), 6);
        return d * s;
    };
}

void DrawCloud(Picture& pic, V2 c, float s, float period) {
    const Rgba top = Hex(0xFFFFFF), under = Hex(0xC9D8EA);
    Fill(pic, Wrapped(Cloud(c, s), period), [=](V2 p, float d) {
        float t = Smoothstep(c.y - 30 * s, c.y + 22 * s, p.y);
        Rgba col = Mix(top, under, t);
        col.a = 0.96f * Smoothstep(0.5f, -3.0f, d) + 0.04f;  // soft, slightly see-through rim
        return col;
    });
}

// A round-topped tree standing at (x, baseY), `h` pixels tall.
Shape Tree(float x, float baseY, float h) {
    return [=](V2 p) {
        using namespace sdf;
        float trunk = Box(p, {x, baseY - h * 0.2f}, {h * 0.06f, h * 0.22f});
        float crown = SmoothUnion(Circle(p, {x, baseY - h * 0.62f}, h * 0.3f),
                                  Circle(p, {x - h * 0.14f, baseY - h * 0.45f}, h * 0.22f), 3);
        crown = SmoothUnion(crown, Circle(p, {x + h * 0.15f, baseY - h * 0.47f}, h * 0.2f), 3);
        return Union(trunk, crown);
    };
}

}  // namespace

void DrawBackgroundTile(Picture& pic) {
    const float w = static_cast<float>(pic.Width());
    const float horizon = 380;  // the ground strip covers the tile below this row
    const Rgba skyTop = Hex(0x3F7FC4), skyLow = Hex(0xCBE5F2), haze = Hex(0xDCEBF2);

    for (int y = 0; y < pic.Height(); ++y) {
        float t = std::pow(Clamp01(y / horizon), 0.85f);
        Rgba c = Mix(skyTop, skyLow, t);
        for (int x = 0; x < pic.Width(); ++x) pic.Set(x, y, c);
    }

    // Clouds, kept away from the side edges (they wrap all the same), spread over the width.
    const float k = w / 1000;
    DrawCloud(pic, {170 * k, 92}, 1.0f, w);
    DrawCloud(pic, {455 * k, 170}, 0.65f, w);
    DrawCloud(pic, {690 * k, 70}, 1.2f, w);
    DrawCloud(pic, {880 * k, 200}, 0.55f, w);

    // Far mountains: hazy blue ridges, the highest with snow on their tops.
    Ridge far{[w](float x) {
        auto peak = [w](float x, int k, float ph) { return 1 - std::fabs(std::sin(std::numbers::pi_v<float> * k * x / w + ph)); };
        return 296 - (40 + 75 * std::pow(peak(x, 2, 0.4f), 2.2f) + 30 * std::pow(peak(x, 5, 1.3f), 1.6f) + 6 * Wave(x, w, 13, 0.2f));
    }};
    Fill(pic, far, [&](V2 p, float d) {
        float slope = far.top(p.x + 2) - far.top(p.x - 2);
        Rgba c = Mix(Hex(0x8098BC), haze, 0.3f + 0.45f * Smoothstep(190, 330, p.y));
        c = Shade(c, 1 + 0.05f * std::tanh(slope * 0.5f));
        float snow = Smoothstep(-14, -10, d) * Smoothstep(205, 185, far.top(p.x));
        return Mix(c, Hex(0xF2F6FA), 0.85f * snow);
    });

    // Rolling hills, then the near hills with a row of trees on their crest.
    Ridge mid{[w](float x) { return 326 - (34 + 16 * Wave(x, w, 2, 1.0f) + 9 * Wave(x, w, 5, 2.0f) + 4 * Wave(x, w, 11, 0.7f)); }};
    for (int i = 0; i < 18; ++i) {
        float x = (static_cast<float>(i) + 0.3f + 0.4f * Hash01(100 + i)) * w / 18;
        float h = 26 + 14 * Hash01(200 + i);
        Fill(pic, Wrapped(Tree(x, mid.top(x) + 6, h), w), Mix(Hex(0x4F8458), haze, 0.35f));
    }
    Fill(pic, mid, [&](V2 p, float) { return Mix(Hex(0x6EA56A), haze, 0.3f * (1 - Smoothstep(280, 360, p.y))); });

    Ridge nearHills{[w](float x) { return 366 - (18 + 12 * Wave(x, w, 3, 0.5f) + 6 * Wave(x, w, 7, 4.0f) + 3 * Wave(x, w, 17, 1.0f)); }};
    for (int i = 0; i < 11; ++i) {
        float x = (static_cast<float>(i) + 0.2f + 0.6f * Hash01(300 + i)) * w / 11;
        float h = 46 + 26 * Hash01(400 + i);
        Fill(pic, Wrapped(Tree(x, nearHills.top(x) + 8, h), w), [&](V2 p, float) {
            return Shade(Hex(0x2F6E3C), Lerp(1.1f, 0.8f, Clamp01((p.x - x) / h + 0.5f)));
        });
    }
    Fill(pic, nearHills, [&](V2 p, float) {
        float n = Fbm(p, 60, w, 7, 3);
        return Shade(Hex(0x4F9448), 0.9f + 0.2f * n - 0.15f * Smoothstep(340, horizon, p.y));
    });
}

void DrawGround(Picture& pic) {
    using namespace sdf;
    constexpr float kPeriod = kSkyTileWidth;  // the strips sit one sky tile apart
    constexpr int kGrassRoots = 16;  // the grass is solid from this row down
    Picture tile(static_cast<int>(kPeriod), pic.Height());
    const float h = static_cast<float>(pic.Height());

    // Earth: darker with depth, grainy, with faint wavy layers. It starts under the roots of
    // the grass, so the sky shows between the blades.
    for (int y = kGrassRoots; y < tile.Height(); ++y)
        for (int x = 0; x < tile.Width(); ++x) {
            V2 p{x + 0.5f, y + 0.5f};
            float t = p.y / h;
            Rgba c = Mix(Hex(0x93643C), Hex(0x553621), t);
            float grain = Fbm(p, 36, kPeriod, 11, 4);
            float layer = std::sin((p.y + 6 * Wave(p.x, kPeriod, 9, 0.3f) + 4 * Wave(p.x, kPeriod, 23, 1.1f)) * 0.12f);
            c = Shade(c, 0.88f + 0.22f * grain + 0.05f * layer);
            tile.Set(x, y, c);
        }

    // Pebbles and stones set into the earth.
    for (int i = 0; i < 20; ++i) {
        V2 c{kPeriod * (static_cast<float>(i) + Hash01(500 + i)) / 20, 62 + 125 * Hash01(600 + i)};
        V2 r{5 + 10 * Hash01(700 + i), 0};
        r.y = r.x * (0.55f + 0.25f * Hash01(800 + i));
        Shape stone = Wrapped([c, r](V2 p) { return Ellipse(p, c, r); }, kPeriod);
        Fill(tile, Wrapped([c, r](V2 p) { return Ellipse(p, c + V2{0, 1.5f}, r + V2{1.5f, 1.5f}); }, kPeriod), Hex(0x3A2618, 0.7f));
        Fill(tile, stone, [c, r](V2 p, float) {
            float lit = Clamp01(0.5f - (p.y - c.y) / (2 * r.y) - (p.x - c.x) / (4 * r.x));
            return Mix(Hex(0x7A6A5C), Hex(0xA89A88), lit);
        });
    }

    // The grass band: blades along its top, a ragged lip hanging over the earth.
    auto blades = [](float x, int cells, uint32_t seed, float tall) {
        float cell = kPeriod / static_cast<float>(cells);
        float f = x / cell;
        int i = static_cast<int>(std::floor(f));
        float frac = f - static_cast<float>(i);
        int k = ((i % cells) + cells) % cells;
        float height = 0.45f + 0.55f * Hash01(seed + static_cast<uint32_t>(k));
        float profile = std::pow(1 - std::fabs(2 * frac - 1), 0.8f);
        return kGrassRoots - tall * height * profile;
    };
    auto lip = [](float x) { return 32 + 4 * Wave(x, kPeriod, 13, 0) + 3 * Wave(x, kPeriod, 37, 1.0f) + 2 * Wave(x, kPeriod, 71, 2.0f); };
    // A shadow on the earth under the lip.
    Fill(tile, [&](V2 p) { return (p.y - lip(p.x) - 9) * 0.35f; }, Hex(0x2E1E12, 0.45f));
    auto backTop = [&](float x) { return blades(x + 3.7f, 83, 900, 13) + 2; };
    auto frontTop = [&](float x) { return blades(x, 111, 1000, 15); };
    auto grassShape = [&](const std::function<float(float)>& top) {
        return [&, top](V2 p) {
            float t = top(p.x);
            float slope = top(p.x + 0.5f) - top(p.x - 0.5f);
            return Intersect((t - p.y) / std::sqrt(1 + slope * slope), p.y - lip(p.x));
        };
    };
    Fill(tile, grassShape(backTop), [](V2 p, float) { return Mix(Hex(0x4E9A3A), Hex(0x3C7E2E), Clamp01(p.y / 36)); });
    Fill(tile, grassShape(frontTop), [](V2 p, float) {
        return Mix(Hex(0x8ACB5C), Hex(0x4C9636), Smoothstep(4, 34, p.y));
    });
    // A few flowers in the grass.
    for (int i = 0; i < 14; ++i) {
        V2 c{kPeriod * (static_cast<float>(i) + Hash01(1100 + i)) / 14, 13 + 10 * Hash01(1200 + i)};
        Rgba petal = Hash01(1300 + i) < 0.5f ? Hex(0xFFF4E0) : Hex(0xFFD64A);
        Fill(tile, Wrapped([c](V2 p) { return Circle(p, c, 2.6f); }, kPeriod), petal);
        Fill(tile, Wrapped([c](V2 p) { return Circle(p, c, 1.0f); }, kPeriod), Hex(0xE08A2A));
    }

    // The strip starts this far along its pattern, which puts the pebbles and flowers where the
    // scene's layout has always shown them.
    constexpr int kPhase = 100;
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) pic.Set(x, y, tile.At((x + kPhase) % tile.Width(), y));
}

void DrawFog(Picture& pic) {
    // The fog is laid out on a picture twice this size, but it is soft all over: its density is
    // worked out every other pixel of that layout and blended between, so each pixel stored
    // here (2 x 2 of the layout, the density at their centre) loses nothing that shows.
    constexpr int kScale = 2;
    const float w = static_cast<float>(pic.Width() * kScale), h = static_cast<float>(pic.Height() * kScale);
    constexpr int kStep = 2;
    const int gw = pic.Width() * kScale / kStep + 2, gh = pic.Height() * kScale / kStep + 2;
    std::vector<float> tops(static_cast<size_t>(gw)), grid(static_cast<size_t>(gw) * gh);
    for (int i = 0; i < gw; ++i) tops[i] = h * (0.04f + 0.2f * Fbm({static_cast<float>(i * kStep), 0}, 180, 0, 21, 3));
    for (int j = 0; j < gh; ++j)
        for (int i = 0; i < gw; ++i) {
            V2 p{static_cast<float>(i * kStep), static_cast<float>(j * kStep)};
            // Billows: a ragged upper edge over a body that thins towards the sides.
            float top = tops[i];
            float body = Smoothstep(top, top + h * 0.2f, p.y) * Smoothstep(h, h * 0.82f, p.y);
            float sides = Smoothstep(0, w * 0.14f, p.x) * Smoothstep(w, w * 0.86f, p.x);
            float wisps = Fbm({p.x * 0.6f, p.y}, 140, 0, 33, 5);
            grid[static_cast<size_t>(j) * gw + i] = Clamp01(body * sides * (0.5f + 0.6f * Smoothstep(0.3f, 0.75f, wisps)));
        }
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) {
            float fx = (x + 0.5f) * kScale / kStep, fy = (y + 0.5f) * kScale / kStep;
            int i = static_cast<int>(fx), j = static_cast<int>(fy);
            float tx = fx - static_cast<float>(i), ty = fy - static_cast<float>(j);
            auto at = [&](int a, int b) { return grid[static_cast<size_t>(b) * gw + a]; };
            float density = Lerp(Lerp(at(i, j), at(i + 1, j), tx), Lerp(at(i, j + 1), at(i + 1, j + 1), tx), ty);
            float k = Lerp(0.82f, 1.0f, Smoothstep(0.2f, 0.8f, density));
            pic.Set(x, y, {k, k, k, density});
        }
}

}  // namespace texgen
