#pragma once
// The pixels a GPU shades for a quad: its two triangles (corners 0-1-2 and 0-2-3, as the index
// buffer draws them) carried through a view-projection matrix, clipped to the view and the depth
// range, and measured on a screen of the given size. Works for any camera (a corner behind a
// camera with a field of view is clipped away, not projected through it).
#include <span>

#include "engine/math/Rect.h"
#include "engine/math/Vec.h"

namespace eng {

// Pixels covered by the quad with corners `c` (world units, or pixels in a screen pass) seen
// through the column-major `viewProjection` on a `screen` of pixels. A triangle's pixels count
// once however it is wound; the two triangles of a self-crossing quad count where both cover.
double ShadedQuadPixels(const float (&viewProjection)[16], const Vec3 (&c)[4], Vec2 screen);

// The pixel rectangle of a quad that stands upright on the screen (its edges along the screen's
// rows and columns); false for a turned or slanted one, or one seen through a field of view.
bool UprightPixelRect(const float (&viewProjection)[16], const Vec3 (&c)[4], Vec2 screen, Rect& out);

// Whether the rectangles (pixels) leave no pixel of the screen uncovered, a pixel being covered
// when its centre lies inside one, as a GPU fills them.
bool RectsCoverScreen(std::span<const Rect> rects, Vec2 screen);

}  // namespace eng
