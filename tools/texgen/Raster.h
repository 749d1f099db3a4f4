#pragma once
// texgen's drawing kit: a float RGBA picture, shapes as signed distance functions (pixels,
// negative inside) filled with anti-aliased edges, and periodic value noise for the tiles.
// Picture coordinates: x to the right, y down, pixel (i, j) covers [i, i+1) x [j, j+1).
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace texgen {

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// `p` turned by `degrees` about `pivot` (positive turns clockwise on the picture, y being down).
V2 Rotate(V2 p, V2 pivot, float degrees);

// A straight (not premultiplied) colour, 0..1 a channel.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
// 0xRRGGBB with an alpha.
Rgba Hex(uint32_t rgb, float a = 1);
Rgba Mix(Rgba a, Rgba b, float t);
// The colour times `k` (alpha kept).
Rgba Shade(Rgba c, float k);

float Clamp01(float v);
float Smoothstep(float e0, float e1, float v);
float Lerp(float a, float b, float t);

class Picture {
public:
    Picture(int width, int height);  // fully transparent

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Paints `c` over pixel (x, y) with `coverage` 0..1 (source over).
    void Blend(int x, int y, Rgba c, float coverage);
    // Replaces a pixel.
    void Set(int x, int y, Rgba c);
    Rgba At(int x, int y) const;
    // RGBA8, rows from the top down, straight alpha (as PNG wants it).
    std::vector<uint8_t> Bytes() const;

private:
    int width_, height_;
    std::vector<float> px_;  // premultiplied r, g, b, a
};

// Signed distance to a shape's edge in pixels at a point, negative inside.
using Shape = std::function<float(V2)>;
// The colour of a shape at a point, given the distance there.
using Paint = std::function<Rgba(V2 p, float d)>;

// A box of pixels to visit: [x0, x1) x [y0, y1); the default is the whole picture.
struct Area {
    int x0 = 0, y0 = 0, x1 = 1 << 20, y1 = 1 << 20;
};

// Fills a shape; its edge is anti-aliased over one pixel.
void Fill(Picture& pic, const Shape& shape, const Paint& paint, Area area = {});
void Fill(Picture& pic, const Shape& shape, Rgba colour, Area area = {});
// The shape in `paint` with an outline `width` pixels wide around it.
void FillOutlined(Picture& pic, const Shape& shape, const Paint& paint, Rgba outline, float width, Area area = {});
void FillOutlined(Picture& pic, const Shape& shape, Rgba colour, Rgba outline, float width, Area area = {});

// Distance functions of the basic shapes.
namespace sdf {
float Circle(V2 p, V2 centre, float radius);
// Close to the true distance near the edge, which is all the filling needs.
float Ellipse(V2 p, V2 centre, V2 radii);
// A box of half-size `half` with corners rounded by `radius`.
float Box(V2 p, V2 centre, V2 half, float radius = 0);
// A stroke from a to b, `radius` thick on each side, with round ends.
float Segment(V2 p, V2 a, V2 b, float radius);
// The same, thickening from `ra` at a to `rb` at b.
float Tapered(V2 p, V2 a, V2 b, float ra, float rb);
// A closed polygon, corners in either winding.
float Polygon(V2 p, std::span<const V2> corners);
// A quadratic curve a-c-b drawn as a stroke tapering from `ra` to `rb` (sampled, `steps` pieces).
float Curve(V2 p, V2 a, V2 c, V2 b, float ra, float rb, int steps = 16);
inline float Union(float a, float b) { return std::fmin(a, b); }
inline float Intersect(float a, float b) { return std::fmax(a, b); }
inline float Subtract(float a, float b) { return std::fmax(a, -b); }
// Union with a rounded join `k` pixels wide.
float SmoothUnion(float a, float b, float k);
}  // namespace sdf

// Value noise in 0..1 with smooth cells `cell` pixels wide, repeating every `periodX` pixels
// across (0: never). `seed` picks the pattern.
float Noise(V2 p, float cell, float periodX, uint32_t seed);
// Several octaves of Noise, each half the size and weight of the one before, in 0..1.
float Fbm(V2 p, float cell, float periodX, uint32_t seed, int octaves);
// A deterministic number in 0..1 for an integer key.
float Hash01(uint32_t key);

}  // namespace texgen
