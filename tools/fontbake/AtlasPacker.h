#pragma once
// Places glyph images in one square picture: rows of images ("shelves"), tallest first, with a
// gap of empty pixels around each so that filtering never mixes neighbours.
#include <vector>

namespace fontbake {

struct PackBox {
    int width = 0, height = 0;  // in
    int x = 0, y = 0;           // out: the image's top-left corner, rows from the top
};

// Sets every box's place in a square of side `side`; false when they do not all fit.
bool PackShelves(std::vector<PackBox>& boxes, int side, int gap);
// The smallest power-of-two side from `from` up to `to` that holds every box (boxes placed);
// 0 when even `to` is too small.
int PackSmallest(std::vector<PackBox>& boxes, int gap, int from = 256, int to = 4096);

}  // namespace fontbake
