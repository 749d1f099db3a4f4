// The description of the atlas packed at build time (Resources/Atlas/sprites.json), read as the
// renderer reads it before trusting the pages. A description that is accepted has every image
// inside its page's rows at the spot the packer gives the same sizes, no name twice, opaque
// rows and ink boxes inside the image (the boxes side by side), and page files that stay in its
// folder; written again it reads back the same.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/draw/PackedAtlas.h"
#include "engine/draw/ShelfPacker.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto atlas = eng::PackedAtlas::Parse(text, &why);
    if (!atlas) {
        fuzz::Expect(!why.empty() && why.find('\n') == std::string::npos, "a refusal without a one-line reason");
        return 0;
    }
    eng::ShelfPacker packer(atlas->pageSize);
    std::set<std::string> names;
    for (const eng::PackedAtlas::Image& img : atlas->images) {
        fuzz::Expect(names.insert(img.name).second, "image " + img.name + " is there twice");
        const int w = img.width + 2 * atlas->padding, h = img.height + 2 * atlas->padding;
        const auto spot = packer.Place(w, h);
        fuzz::Expect(spot && spot->page == img.page && spot->x == img.x && spot->y == img.y,
                     "image " + img.name + " is not where the packer puts it");
        fuzz::Expect(img.page < static_cast<int>(atlas->pages.size()) &&
                         img.y + h <= atlas->pages[static_cast<size_t>(img.page)].rows &&
                         img.x + w <= atlas->pageSize,
                     "image " + img.name + " lies outside its page");
        fuzz::Expect(img.opaqueRows >= 0 && img.opaqueRows <= img.height, "image " + img.name + " has opaque rows it lacks");
        for (size_t b = 0; b < img.ink.size(); ++b) {
            const eng::InkBox& box = img.ink[b];
            fuzz::Expect(box.x0 >= (b ? img.ink[b - 1].x1 : 0) && box.x0 < box.x1 && box.x1 <= img.width &&
                             box.y0 >= 0 && box.y0 < box.y1 && box.y1 <= img.height,
                         "image " + img.name + " has ink boxes outside it, empty or overlapping");
        }
    }
    for (const eng::PackedAtlas::Page& page : atlas->pages)
        fuzz::Expect(page.file.find('/') == std::string::npos && page.file != ".." && page.rows <= atlas->pageSize,
                     "page " + page.file + " leaves its folder or its page");
    const auto again = eng::PackedAtlas::Parse(atlas->Text(), &why);
    fuzz::Expect(again && again->Text() == atlas->Text(), "the description does not read back as written");
    return 0;
}
