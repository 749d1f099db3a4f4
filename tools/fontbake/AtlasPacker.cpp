/*
 * Tries squares of doubling side and, in each, fills rows from left to right, writing the places
 * straight into the caller's boxes.
 */
#include "tools/fontbake/AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace fontbake {

bool PackShelves(std::vector<PackBox>& boxes, int side, int gap) {
    // Indices are sorted, not the boxes, so box i still belongs to the caller's item i afterwards.
    std::vector<size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].height > boxes[b].height; });
    int x = gap, y = gap, shelf = 0;
    for (size_t i : order) {
        PackBox& b = boxes[i];
        if (b.width == 0 || b.height == 0) {
            b.x = b.y = 0;
            continue;
        }
        if (x + b.width + gap > side) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        // The row break above cannot help a box wider than an empty row: side 256 with gap 2 takes
        // 252 at most.
        if (b.width + 2 * gap > side || y + b.height + gap > side) return false;
        b.x = x;
        b.y = y;
        x += b.width + gap;
        shelf = std::max(shelf, b.height);
    }
    return true;
}

int PackSmallest(std::vector<PackBox>& boxes, int gap, int from, int to) {
    for (int side = from; side <= to; side *= 2)
        if (PackShelves(boxes, side, gap)) return side;
    return 0;
}

}  // namespace fontbake
