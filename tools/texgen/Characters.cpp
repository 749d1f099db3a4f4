// The two combatants, both facing right (the renderer mirrors the monster). Drawn back to
// front with a dark outline on every part, cartoon style, lit from the upper left. Feet rest
// where the sprite table puts the ground: the hero's 10 pixels above its bottom edge, the
// monster's 30.
#include <array>

#include "tools/texgen/Catalog.h"

namespace texgen {

namespace {

const Rgba kInk = Hex(0x1E1A26);
constexpr float kLine = 2.2f;

// Two-tone cartoon shading: the part away from the light is darker, with a soft step.
Paint Lit(Rgba base, V2 centre, float size, float dark = 0.8f) {
    return [=](V2 p, float d) {
        float t = Dot(p - centre, {0.45f, 0.89f}) / size;
        float k = Lerp(1.06f, dark, Smoothstep(0.05f, 0.45f, t));
        // A thin highlight just inside the lit edge.
        if (d > -2.5f && t < -0.3f) k += 0.08f;
        return Shade(base, k);
    };
}

void Part(Picture& pic, const Shape& s, Rgba base, V2 centre, float size, float dark = 0.8f) {
    FillOutlined(pic, s, Lit(base, centre, size, dark), kInk, kLine);
}

}  // namespace

void DrawHero(Picture& pic) {
    using namespace sdf;
    const Rgba tunic = Hex(0x3E8A4C), tunicDark = Hex(0x2C6238), trousers = Hex(0x5A4A3E);
    const Rgba leather = Hex(0x7A4A26), boot = Hex(0x4A3020), skin = Hex(0xF2C49C);
    const Rgba wood = Hex(0x9A6232), steel = Hex(0xC8D0DA), gold = Hex(0xE8B840), cape = Hex(0xB0303A);
    const Rgba hood = Hex(0x35764A), feather = Hex(0xF0ECE0);

    // Cape, flowing behind.
    const std::array<V2, 5> capePts{{{82, 80}, {98, 84}, {80, 150}, {50, 178}, {40, 166}}};
    Part(pic, [&](V2 p) { return Polygon(p, capePts) - 3; }, cape, {70, 130}, 50, 0.72f);

    // Quiver on the back, three fletchings out of its top.
    V2 qc{62, 100};
    auto quiver = [&](V2 p) { return Box(Rotate(p, qc, 25), qc, {9, 28}, 5); };
    V2 qTop = Rotate({62, 70}, qc, -25);
    for (int i = 0; i < 3; ++i) {
        V2 base = qTop + V2{static_cast<float>(i) * 6 - 5, 6};
        V2 dir{-0.42f + 0.12f * static_cast<float>(i), -1};
        V2 tip = base + dir * 22, mid = base + dir * 10;
        Fill(pic, [&](V2 p) { return Segment(p, base, tip, 1.2f); }, Hex(0xB08050));
        Rgba vane = i == 1 ? Hex(0xD8463A) : feather;
        FillOutlined(pic, [&](V2 p) { return Tapered(p, mid, tip, 1.4f, 3.4f); }, vane, kInk, 1.3f);
    }
    Part(pic, quiver, leather, qc, 30);
    Fill(pic, [&](V2 p) { return Box(Rotate(p, qc, 25), qc + V2{0, -14}, {9.5f, 2.2f}, 1); }, Hex(0x4E2E16));

    // Sword at the hip: the scabbard runs back behind the body.
    Part(pic, [](V2 p) { return Tapered(p, {100, 134}, {38, 166}, 4.5f, 3.5f); }, Hex(0x3A2A30), {70, 150}, 30);

    // Far leg, then the bow arm reaching forward (behind the body).
    Part(pic, [](V2 p) { return Segment(p, {84, 142}, {80, 196}, 9); }, Shade(trousers, 0.85f), {82, 170}, 30);
    Part(pic, [](V2 p) { return Box(p, {86, 202}, {13, 7}, 5); }, boot, {86, 202}, 14);
    Part(pic, [](V2 p) { return Segment(p, {96, 90}, {138, 90}, 7); }, tunicDark, {118, 90}, 20);

    // The bow: a thick arc held at its middle, string drawn back to the near hand.
    V2 bc{84, 88};
    const float bowR = 58;
    auto bow = [&](V2 p) {
        V2 q = p - bc;
        float ang = std::atan2(q.y, q.x);
        float t = std::fabs(ang) / 1.05f;  // 0 at the grip, 1 at the tips
        float ring = std::fabs(Length(q) - bowR) - Lerp(5.0f, 2.2f, Clamp01(t));
        float cut = std::fabs(ang) - 1.05f;  // radians past the tips
        return Intersect(ring, cut * bowR);
    };
    V2 tipTop{bc.x + bowR * std::cos(1.05f), bc.y - bowR * std::sin(1.05f)};
    V2 tipBottom{tipTop.x, bc.y + bowR * std::sin(1.05f)};
    V2 drawHand{98, 87};
    Fill(pic, [&](V2 p) { return Union(Segment(p, tipTop, drawHand, 0.9f), Segment(p, tipBottom, drawHand, 0.9f)); },
         Hex(0xEDE6D0));
    Part(pic, bow, wood, {130, 70}, 50);
    Part(pic, [](V2 p) { return Circle(p, {141, 90}, 6.5f); }, skin, {141, 90}, 8);

    // Near leg.
    Part(pic, [](V2 p) { return Segment(p, {100, 142}, {106, 196}, 9.5f); }, trousers, {103, 170}, 30);
    Part(pic, [](V2 p) { return Box(p, {111, 202}, {14, 7}, 5); }, boot, {111, 202}, 14);

    // Body: tunic with a flared skirt, belt and buckle.
    const std::array<V2, 4> skirt{{{70, 124}, {114, 124}, {120, 150}, {64, 150}}};
    auto body = [&](V2 p) { return SmoothUnion(Box(p, {92, 110}, {21, 28}, 10), Polygon(p, skirt) - 2, 6); };
    Part(pic, body, tunic, {92, 118}, 34);
    Fill(pic, [](V2 p) { return Box(p, {92, 134}, {24, 4}, 1.5f); }, leather);
    FillOutlined(pic, [](V2 p) { return Box(p, {106, 134}, {4, 4}, 1); }, gold, kInk, 1.2f);
    // Skirt hem.
    Fill(pic, [&](V2 p) { return Intersect(body(p), 144 - p.y); }, tunicDark);
    // Shoulder strap of the quiver, across the chest.
    Fill(pic, [&](V2 p) { return Intersect(Segment(p, {74, 86}, {108, 128}, 2.6f), body(p)); }, leather);

    // Sword hilt at the front of the hip.
    FillOutlined(pic, [](V2 p) { return Segment(p, {102, 128}, {112, 120}, 2.6f); }, Hex(0x5A3A22), kInk, 1.4f);
    FillOutlined(pic, [](V2 p) { return Segment(p, {96, 125}, {104, 134}, 2.2f); }, gold, kInk, 1.4f);
    FillOutlined(pic, [](V2 p) { return Circle(p, {113.5f, 119}, 3); }, gold, kInk, 1.2f);

    // Head: hood behind, face, hood brim over the brow.
    V2 hc{94, 50};
    auto hoodShape = [&](V2 p) { return SmoothUnion(Circle(p, hc, 26), Tapered(p, {80, 58}, {64, 80}, 10, 4), 6); };
    Part(pic, hoodShape, hood, hc, 26);
    Part(pic, [](V2 p) { return Box(p, {98, 78}, {7, 6}, 3); }, Shade(skin, 0.85f), {98, 78}, 8);
    auto face = [](V2 p) { return SmoothUnion(Circle(p, {105, 57}, 19), Circle(p, {121, 60}, 4), 3); };
    Part(pic, face, skin, {105, 57}, 20, 0.86f);
    Part(pic, [&](V2 p) { return Intersect(Circle(p, hc, 26), p.y - 42 + (p.x - 100) * 0.12f); }, hood, hc, 26);
    // Eye, brow, mouth, cheek.
    Fill(pic, [](V2 p) { return Ellipse(p, {112, 56}, {2.8f, 3.8f}); }, kInk);
    Fill(pic, [](V2 p) { return Circle(p, {112.8f, 54.6f}, 1.0f); }, Hex(0xFFFFFF));
    Fill(pic, [](V2 p) { return Segment(p, {106, 48.5f}, {116, 49.5f}, 1.4f); }, Hex(0x5A3420));
    Fill(pic, [](V2 p) { return Segment(p, {113, 69}, {119, 68}, 1.1f); }, Hex(0x8A4A3A));
    Fill(pic, [](V2 p) { return Circle(p, {108, 64}, 3.5f); }, Hex(0xF08C7C, 0.35f));

    // The arrow, nocked and drawn, then the near arm holding the string.
    Fill(pic, [](V2 p) { return Segment(p, {92, 87}, {158, 87}, 1.3f); }, Hex(0xB08050));
    const std::array<V2, 3> head{{{156, 82}, {170, 87}, {156, 92}}};
    FillOutlined(pic, [&](V2 p) { return Polygon(p, head); }, steel, kInk, 1.2f);
    Part(pic, [](V2 p) { return Segment(p, {90, 90}, {72, 88}, 7.5f); }, tunic, {82, 88}, 12);
    Part(pic, [](V2 p) { return Tapered(p, {72, 88}, {97, 87}, 6.5f, 5.5f); }, leather, {84, 88}, 12);
    // A steel pauldron on the near shoulder: the archer is a fighter too.
    Part(pic, [](V2 p) { return Intersect(Ellipse(p, {84, 88}, {13, 10}), p.y - 95); }, steel, {80, 84}, 12, 0.7f);
    Fill(pic, [](V2 p) { return Intersect(Ellipse(p, {84, 88}, {13, 10}) + 4, p.y - 94); }, Rgba{1, 1, 1, 0.25f});
    Part(pic, [&](V2 p) { return Circle(p, drawHand, 6.3f); }, skin, drawHand, 8);
}

void DrawMonster(Picture& pic) {
    using namespace sdf;
    // Light, nearly neutral tones: the boss phase tints the whole beast red.
    const Rgba fur = Hex(0xDCD6CC), furDark = Hex(0xA9A197), belly = Hex(0xF4EFE6);
    const Rgba horn = Hex(0xF3E8CC), hornBand = Hex(0xC4B494), claw = Hex(0xFBF8F0);
    const Rgba mouth = Hex(0x5A2E36), eye = Hex(0xFFE47A);

    auto hornPaint = [&](V2 base, float k) {
        return [=](V2 p, float d) {
            float s = Length(p - base) / 11.0f;
            Rgba c = (s - std::floor(s) < 0.22f && s > 0.8f) ? hornBand : horn;
            return Lit(Shade(c, k), base + V2{-20, -30}, 40)(p, d);
        };
    };

    // Tail with a spiked tip, behind everything.
    Part(pic, [](V2 p) { return Curve(p, {74, 188}, {22, 204}, {18, 140}, 15, 5); }, furDark, {40, 180}, 40);
    const std::array<V2, 3> spike{{{10, 146}, {20, 118}, {28, 146}}};
    Part(pic, [&](V2 p) { return Polygon(p, spike); }, horn, {20, 134}, 14);

    // Far horn, far arm, far leg: in shadow.
    V2 farHorn{172, 72};
    FillOutlined(pic, [&](V2 p) { return Curve(p, farHorn, {160, 30}, {124, 32}, 10, 2); }, hornPaint(farHorn, 0.85f), kInk,
                 kLine);
    Part(pic, [](V2 p) { return Tapered(p, {140, 128}, {166, 178}, 15, 13); }, furDark, {152, 150}, 30);
    for (int i = 0; i < 3; ++i) {
        V2 b{162 + 7.0f * i, 188 - 1.5f * i};
        const std::array<V2, 3> c{{b + V2{-3, -2}, b + V2{4, -3}, b + V2{5, 8}}};
        FillOutlined(pic, [&](V2 p) { return Polygon(p, c); }, Shade(claw, 0.85f), kInk, 1.5f);
    }
    Part(pic, [](V2 p) { return Circle(p, {168, 182}, 12); }, furDark, {168, 182}, 14);
    Part(pic, [](V2 p) { return Segment(p, {92, 192}, {88, 212}, 18); }, furDark, {90, 200}, 24);
    Part(pic, [](V2 p) { return Box(p, {96, 222}, {22, 8}, 7); }, Shade(furDark, 0.9f), {96, 222}, 20);

    // Spiky fur along the back, then the body over their roots.
    const V2 tufts[] = {{74, 118}, {90, 100}, {108, 86}, {128, 78}};
    for (V2 t : tufts) {
        const std::array<V2, 3> tri{{t + V2{-8, 10}, t + V2{-10, -10}, t + V2{10, 4}}};
        Part(pic, [&](V2 p) { return Polygon(p, tri); }, furDark, t, 12);
    }
    auto body = [](V2 p) { return SmoothUnion(Ellipse(p, {112, 158}, {68, 56}), Ellipse(p, {130, 118}, {52, 42}), 14); };
    Part(pic, body, fur, {110, 140}, 80, 0.78f);
    // Stripes over the back.
    for (int i = 0; i < 3; ++i) {
        float r = 62 + 14.0f * i;
        Fill(pic, [&](V2 p) {
            float band = std::fabs(Circle(p, {160, 170}, r)) - 3.2f;
            return Intersect(Intersect(band, body(p) + 3), Dot(p - V2{150, 150}, {0.7f, 0.7f}) + 18);
        }, Shade(furDark, 0.95f));
    }
    Fill(pic, [&](V2 p) { return Intersect(body(p) + 2, Ellipse(p, {140, 172}, {40, 42})); }, belly);

    // Near leg with a clawed foot.
    Part(pic, [](V2 p) { return Segment(p, {130, 194}, {134, 212}, 20); }, fur, {128, 196}, 26);
    for (int i = 0; i < 3; ++i) {
        V2 b{162 + 6.0f * i, 224 - 2.0f * i};
        const std::array<V2, 3> c{{b + V2{-3, -4}, b + V2{3, -5}, b + V2{9, 4}}};
        FillOutlined(pic, [&](V2 p) { return Polygon(p, c); }, claw, kInk, 1.5f);
    }
    Part(pic, [](V2 p) { return Box(p, {146, 222}, {25, 8}, 7); }, fur, {146, 222}, 24);

    // A shaggy mane behind the head.
    for (int i = 0; i < 6; ++i) {
        float t = static_cast<float>(i) / 5;
        V2 b{Lerp(170, 150, t), Lerp(66, 138, t)};
        V2 dir{-0.9f, Lerp(-0.7f, 0.5f, t)};
        const std::array<V2, 3> tri{{b + V2{4, -9}, b + dir * 26, b + V2{6, 9}}};
        Part(pic, [&](V2 p) { return Polygon(p, tri); }, Shade(furDark, 0.85f), b, 16);
    }

    // Head with a heavy snout, the mouth and its fangs.
    auto head = [](V2 p) { return SmoothUnion(Ellipse(p, {184, 100}, {40, 34}), Box(p, {214, 114}, {20, 16}, 13), 8); };
    Part(pic, head, fur, {190, 100}, 40, 0.8f);
    Fill(pic, [&](V2 p) { return Intersect(head(p) + 2, Ellipse(p, {214, 126}, {22, 8})); }, belly);
    Fill(pic, [&](V2 p) { return Intersect(head(p) + 3, Tapered(p, {194, 123}, {232, 118}, 1.6f, 2.6f)); }, mouth);
    const std::array<V2, 3> fang1{{{205, 121}, {212, 120}, {209, 132}}}, fang2{{{220, 119}, {226, 118}, {223, 128}}};
    const std::array<V2, 3> fang3{{{197, 125}, {202, 124}, {198, 115}}};
    for (const auto* f : {&fang1, &fang2, &fang3})
        FillOutlined(pic, [&](V2 p) { return Polygon(p, *f); }, claw, kInk, 1.3f);
    Fill(pic, [](V2 p) { return Ellipse(p, {229, 105}, {2.6f, 2.0f}); }, kInk);

    // Near horn, rooted in the top of the head.
    V2 nearHorn{196, 74};
    FillOutlined(pic, [&](V2 p) { return Curve(p, nearHorn, {198, 24}, {150, 14}, 12, 2.5f); }, hornPaint(nearHorn, 1.0f),
                 kInk, kLine);
    Fill(pic, [&](V2 p) { return Intersect(head(p) + 1, Ellipse(p, {196, 74}, {15, 6})); }, Shade(furDark, 0.9f));

    // Eyes under an angry brow; the far one smaller.
    Fill(pic, [](V2 p) { return Ellipse(p, {205, 95}, {11, 9}); }, Shade(furDark, 0.85f));
    FillOutlined(pic, [](V2 p) { return Ellipse(p, {184, 93}, {5.5f, 5}); }, Shade(eye, 0.9f), kInk, 1.4f);
    Fill(pic, [](V2 p) { return Ellipse(p, {185.5f, 93}, {1.7f, 4}); }, kInk);
    FillOutlined(pic, [](V2 p) { return Ellipse(p, {205, 95}, {8, 6.5f}); }, eye, kInk, 1.6f);
    Fill(pic, [](V2 p) { return Ellipse(p, {207, 95}, {2.3f, 5.2f}); }, kInk);
    Fill(pic, [](V2 p) { return Circle(p, {202.5f, 92.5f}, 1.7f); }, Hex(0xFFFFFF));
    const std::array<V2, 4> brow{{{190, 80}, {219, 87}, {217, 92}, {192, 87}}};
    Fill(pic, [&](V2 p) { return Polygon(p, brow) - 1; }, kInk);

    // Near arm, claws first so the hand covers their roots.
    for (int i = 0; i < 3; ++i) {
        V2 b{196 + 8.0f * i, 195 - 3.0f * i};
        const std::array<V2, 3> c{{b + V2{-4, -4}, b + V2{4, -5}, b + V2{9, 13}}};
        FillOutlined(pic, [&](V2 p) { return Polygon(p, c); }, claw, kInk, 1.5f);
    }
    Part(pic, [](V2 p) { return Union(Tapered(p, {156, 124}, {174, 160}, 17, 15), Tapered(p, {174, 160}, {198, 182}, 15, 14)); },
         fur, {170, 150}, 34);
    Part(pic, [](V2 p) { return Circle(p, {203, 186}, 13); }, fur, {203, 186}, 14);
}

}  // namespace texgen
