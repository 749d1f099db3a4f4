// Small pictures: the shadow, the two projectiles, the hit spark and the button. The shadow,
// the spark and the button are white: the scene and the user interface tint them.
#include <array>

#include "tools/texgen/Catalog.h"

namespace texgen {

namespace {

const Rgba kInk = Hex(0x1E1A26);

// Alpha of a soft ellipse: 1 at the centre, 0 at the rim and outside.
float SoftEllipse(V2 p, V2 centre, V2 radii, float power) {
    V2 q{(p.x - centre.x) / radii.x, (p.y - centre.y) / radii.y};
    float r2 = Dot(q, q);
    return r2 >= 1 ? 0 : std::pow(1 - r2, power);
}

}  // namespace

void DrawShadow(Picture& pic) {
    V2 c{pic.Width() * 0.5f, pic.Height() * 0.5f};
    V2 radii{c.x - 4, c.y - 3};
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) {
            float a = SoftEllipse({x + 0.5f, y + 0.5f}, c, radii, 0.7f);
            pic.Set(x, y, {1, 1, 1, a});
        }
}

void DrawSpark(Picture& pic) {
    V2 c{pic.Width() * 0.5f, pic.Height() * 0.5f};
    float radius = c.x - 1;
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) {
            V2 q = V2{x + 0.5f, y + 0.5f} - c;
            float r = Length(q) / radius;
            if (r >= 1) continue;
            // A round glow with a hot core and four faint rays.
            float glow = std::exp(-r * r * 6.0f);
            float core = std::exp(-r * r * 40.0f);
            float ax = std::fabs(q.x) / radius, ay = std::fabs(q.y) / radius;
            float rays = std::exp(-ax * 30) * (1 - ay) + std::exp(-ay * 30) * (1 - ax);
            float fade = Smoothstep(1.0f, 0.75f, r);
            pic.Set(x, y, {1, 1, 1, Clamp01((0.75f * glow + core + 0.45f * rays) * fade)});
        }
}

void DrawSword(Picture& pic) {
    using namespace sdf;
    // A crescent of light bulging forward (to the right), its tail fading out behind.
    const float w = static_cast<float>(pic.Width()), h = static_cast<float>(pic.Height());
    auto crescent = [&](V2 p) {
        return Subtract(Ellipse(p, {w * 0.42f, h * 0.5f}, {w * 0.56f, h * 0.47f}),
                        Ellipse(p, {w * 0.20f, h * 0.5f}, {w * 0.60f, h * 0.36f}));
    };
    const Rgba amber = Hex(0xFF9A2E), gold = Hex(0xFFD25A), hot = Hex(0xFFFBEA);
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) {
            V2 p{x + 0.5f, y + 0.5f};
            float d = crescent(p);
            float tail = Smoothstep(0.08f, 0.75f, p.x / w);
            // Glow around the blade of light, then the blade: amber at its rim, white-hot
            // along the middle of its leading part.
            float glow = std::exp(-std::fmax(d, 0.0f) / 3.5f) * 0.6f;
            pic.Blend(x, y, amber, glow * tail);
            float body = Clamp01(0.5f - d);
            if (body <= 0) continue;
            float depth = Smoothstep(0.0f, -7.0f, d);  // 0 at the rim, 1 deep inside
            float front = Smoothstep(w * 0.45f, w * 0.95f, p.x);
            Rgba c = Mix(amber, gold, Smoothstep(0.0f, 0.4f, depth));
            c = Mix(c, hot, Clamp01(depth * (0.4f + 0.6f * front)));
            pic.Blend(x, y, c, body * tail);
        }
}

void DrawArrow(Picture& pic) {
    using namespace sdf;
    const float cy = pic.Height() * 0.5f;
    const Rgba wood = Hex(0xA8743E), steel = Hex(0xC9D2DC), red = Hex(0xD8463A), white = Hex(0xF2EEE4);
    // Fletching: two feathers each side of the tail.
    const std::array<V2, 4> upper{{{4, cy - 7}, {14, cy - 7}, {30, cy - 1}, {10, cy - 1}}};
    const std::array<V2, 4> lower{{{4, cy + 7}, {14, cy + 7}, {30, cy + 1}, {10, cy + 1}}};
    FillOutlined(pic, [&](V2 p) { return Polygon(p, upper); }, red, kInk, 1.0f);
    FillOutlined(pic, [&](V2 p) { return Polygon(p, lower); }, Shade(red, 0.8f), kInk, 1.0f);
    Fill(pic, [&](V2 p) { return Segment(p, {8, cy - 4.5f}, {20, cy - 2.5f}, 0.8f); }, white);
    // Shaft with a nock.
    FillOutlined(pic, [&](V2 p) { return Segment(p, {3, cy}, {90, cy}, 1.6f); },
                 [&](V2 p, float) { return Shade(wood, p.y < cy ? 1.1f : 0.85f); }, kInk, 0.9f);
    Fill(pic, [&](V2 p) { return Box(p, {5, cy}, {2, 2.4f}, 0.8f); }, Hex(0x3A2A22));
    // Head: a barbed steel point, lit on its upper face.
    const std::array<V2, 4> head{{{86, cy - 6}, {108, cy}, {86, cy + 6}, {91, cy}}};
    FillOutlined(pic, [&](V2 p) { return Polygon(p, head); },
                 [&](V2 p, float) { return Shade(steel, p.y < cy ? 1.12f : 0.78f); }, kInk, 1.0f);
}

void DrawButton(Picture& pic) {
    using namespace sdf;
    const float w = static_cast<float>(pic.Width()), h = static_cast<float>(pic.Height());
    V2 c{w * 0.5f, h * 0.5f};
    V2 half{w * 0.5f - 4, h * 0.5f - 5};
    const float radius = h * 0.3f;
    auto face = [&](V2 p) { return Box(p, c, half, radius); };
    // A soft drop shadow under the bottom edge, the rim, then the face: light at the top,
    // a little darker towards the bottom, with a glossy band over the upper half.
    Fill(pic, [&](V2 p) { return Box(p, c + V2{0, 3}, half, radius); }, Rgba{0, 0, 0, 0.35f});
    Fill(pic, face, Rgba{0.62f, 0.62f, 0.64f, 1});
    Fill(pic, [&](V2 p) { return face(p) + 3; }, [&](V2 p, float) {
        float t = (p.y - (c.y - half.y)) / (2 * half.y);
        float k = Lerp(1.0f, 0.82f, Smoothstep(0.1f, 1.0f, t));
        return Rgba{k, k, k, 1};
    });
    Fill(pic, [&](V2 p) { return Intersect(face(p) + 7, p.y - c.y + half.y * 0.15f); }, Rgba{1, 1, 1, 0.35f});
}

}  // namespace texgen
