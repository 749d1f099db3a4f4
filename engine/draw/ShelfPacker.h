#pragma once
// Where rectangles go on the square pages of a texture atlas: each page is cut into shelves
// (rows as tall as the first rectangle put on them), filled left to right. A rectangle takes the
// lowest shelf it fits on, else a new shelf, else a new page. The same sizes in the same order
// always land on the same spots, which is what lets an atlas packed at build time be checked
// against the packer at run time.
#include <optional>
#include <vector>

namespace eng {

class ShelfPacker {
public:
    struct Spot {
        int page = 0;
        int x = 0, y = 0;  // bottom-left corner on the page, pixels
    };

    explicit ShelfPacker(int pageSize = 2048) : pageSize_(pageSize) {}

    // A spot for a `width` x `height` rectangle, opening a page when none has room. Empty when the
    // rectangle is larger than a page (or not positive).
    std::optional<Spot> Place(int width, int height);

    // From now on no shelf opens on `page` past `rows` (its texture is only that tall); the
    // shelves below still take what fits on them.
    void LimitRows(int page, int rows) { pages_[static_cast<size_t>(page)].limit = rows; }

    int PageSize() const { return pageSize_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // Rows of a page that hold shelves: the rest of the page is still empty.
    int RowsUsed(int page) const { return pages_[static_cast<size_t>(page)].nextY; }

private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        int nextY = 0;
        int limit = 0;  // rows a shelf may reach
        std::vector<Shelf> shelves;
    };
    bool PlaceOn(Page& page, int width, int height, Spot& spot) const;

    int pageSize_;
    std::vector<Page> pages_;
};

}  // namespace eng
