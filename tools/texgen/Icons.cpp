// The home-screen icons of the web app, drawn at any square size: the hero's sword crossed over
// the monster's arrow on a night-blue field, inside the middle four fifths, which every mask
// keeps. The maskable icon's field is full bleed, so a phone may cut it to its own shape; the
// plain one's is a rounded square on transparency, to be shown as it is.
#include "tools/texgen/Catalog.h"

namespace texgen {

namespace {

const Rgba kInkDark = Hex(0x14161E);

void DrawIconOn(Picture& pic, bool rounded) {
    using namespace sdf;
    const float s = static_cast<float>(pic.Width()) / 512.0f;  // drawn on a 512-pixel grid
    auto at = [s](float x, float y) { return V2{x * s, y * s}; };
    const Rgba top = Hex(0x2A3350), bottom = Hex(0x151925);
    const Shape field = [&](V2 p) { return rounded ? Box(p, at(256, 256), at(256, 256), 110 * s) : -1.0f; };
    Fill(pic, field, [&](V2 p, float) {
        return Mix(top, bottom, Clamp01(p.y / static_cast<float>(pic.Height())));
    });
    // A warm glow behind the crossing.
    Fill(pic, [&](V2 p) { return Circle(p, at(256, 256), 170 * s); }, [&](V2 p, float d) {
        (void)p;
        return Hex(0xE8B840, 0.35f * Clamp01(-d / (170 * s)));
    });
    // The arrow, lower left to upper right.
    const V2 tail = at(130, 382), tip = at(372, 140);
    FillOutlined(pic, [&](V2 p) { return Segment(p, tail, tip, 9 * s); }, Hex(0x9A6232), kInkDark, 5 * s);
    const std::array<V2, 3> head{{at(392, 120), at(330, 150), at(362, 182)}};
    FillOutlined(pic, [&](V2 p) { return Polygon(p, head); }, Hex(0xC8D0DA), kInkDark, 5 * s);
    for (float k : {0.0f, 26.0f}) {
        const V2 a = at(138 + k, 374 - k), b = at(104 + k, 372 - k), c = at(140 + k, 408 - k);
        FillOutlined(pic, [&](V2 p) { return Union(Tapered(p, a, b, 4 * s, 9 * s), Tapered(p, a, c, 4 * s, 9 * s)); },
                     Hex(0xD8463A), kInkDark, 4 * s);
    }
    // The sword, upper left to lower right, over the arrow.
    const V2 point = at(128, 128), guard = at(326, 326), pommel = at(388, 388);
    FillOutlined(pic, [&](V2 p) { return Tapered(p, point, guard, 5 * s, 20 * s); }, Hex(0xDDE3EA), kInkDark, 6 * s);
    FillOutlined(pic, [&](V2 p) { return Segment(p, at(296, 356), at(356, 296), 13 * s); }, Hex(0xE8B840), kInkDark,
                 6 * s);
    FillOutlined(pic, [&](V2 p) { return Segment(p, guard, pommel, 12 * s); }, Hex(0x7A4A26), kInkDark, 6 * s);
    FillOutlined(pic, [&](V2 p) { return Circle(p, pommel, 18 * s); }, Hex(0xE8B840), kInkDark, 6 * s);
}

}  // namespace

void DrawIcon(Picture& pic) { DrawIconOn(pic, true); }
void DrawMaskableIcon(Picture& pic) { DrawIconOn(pic, false); }

}  // namespace texgen
