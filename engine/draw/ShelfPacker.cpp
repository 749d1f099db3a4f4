/*
 * Tries the pages in order and takes the first with room; a page is changed only when the
 * rectangle fits on it, so a failed try leaves nothing to undo.
 */
#include "engine/draw/ShelfPacker.h"

namespace eng {

bool ShelfPacker::PlaceOn(Page& page, int width, int height, Spot& spot) const {
    // Best fit among the shelves tall enough, else a new shelf.
    Shelf* best = nullptr;
    // Among equal heights the earliest shelf wins.
    for (Shelf& s : page.shelves)
        if (height <= s.height && s.x + width <= pageSize_ && (!best || s.height < best->height)) best = &s;
    if (!best) {
        if (page.nextY + height > page.limit || width > pageSize_) return false;
        page.shelves.push_back({page.nextY, height, 0});
        page.nextY += height;
        best = &page.shelves.back();
    }
    spot.x = best->x;
    spot.y = best->y;
    best->x += width;
    return true;
}

std::optional<ShelfPacker::Spot> ShelfPacker::Place(int width, int height) {
    if (width <= 0 || height <= 0 || width > pageSize_ || height > pageSize_) return std::nullopt;
    Spot spot;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (PlaceOn(pages_[i], width, height, spot)) {
            spot.page = static_cast<int>(i);
            return spot;
        }
    pages_.push_back({0, pageSize_, {}});
    // This cannot fail: the size was checked against the page above, and a new page starts empty
    // with its limit at full height.
    PlaceOn(pages_.back(), width, height, spot);
    spot.page = static_cast<int>(pages_.size() - 1);
    return spot;
}

}  // namespace eng
