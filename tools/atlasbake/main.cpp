// atlasbake packs the renderer's start images into finished atlas pages at build time, so the
// game's first frame uploads them instead of decoding every picture and packing it:
//
//   atlasbake RESOURCES DESCRIPTION [SPRITES [FONT]]
//
// RESOURCES is the content folder; DESCRIPTION the atlas's description to write there
// ("Atlas/sprites.json", its pages beside it); SPRITES the sprite folder ("Sprites"); FONT the
// font's description ("Fonts/atlas.json"; when it cannot be read the atlas holds no font
// picture, as the game then draws no text). The pages hold the built-in images, every PNG of the
// sprite folder and the rows of the font's picture its glyphs use, packed in the order and at
// the spots the renderer would have chosen, with the bytes it would have uploaded.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/draw/AtlasImages.h"
#include "engine/draw/PackedAtlas.h"
#include "engine/draw/ShelfPacker.h"
#include "engine/platform/GlTexture.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/FontAtlas.h"
#include "engine/resources/Resources.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "atlasbake: %s\n", what.c_str());
    return 1;
}

// Packs batches of images the way the renderer's texture cache does, onto pages in memory.
class PagePacker {
public:
    PagePacker(int pageSize, int padding) : packer_(pageSize), padding_(padding) {
        atlas_.pageSize = pageSize;
        atlas_.padding = padding;
    }

    void Pack(std::vector<eng::NamedImage> batch) {
        eng::SortForPacking(batch);
        const int size = packer_.PageSize();
        for (const eng::NamedImage& n : batch) {
            if (!names_.insert(n.name).second) continue;
            const int w = n.image.width + 2 * padding_, h = n.image.height + 2 * padding_;
            const auto spot = packer_.Place(w, h);
            if (!spot) {
                // The renderer gives such an image a texture of its own when it is first drawn.
                std::fprintf(stderr, "atlasbake: %s (%dx%d) is larger than a page; it loads when drawn\n",
                             n.name.c_str(), n.image.width, n.image.height);
                continue;
            }
            while (static_cast<int>(pages_.size()) <= spot->page)
                pages_.emplace_back(static_cast<size_t>(size) * size * 4, uint8_t{0});
            const std::vector<uint8_t> pixels = eng::PagePixels(n.image, padding_);
            uint8_t* page = pages_[static_cast<size_t>(spot->page)].data();
            for (int row = 0; row < h; ++row)
                std::memcpy(page + (static_cast<size_t>(spot->y + row) * size + spot->x) * 4,
                            pixels.data() + static_cast<size_t>(row) * w * 4, static_cast<size_t>(w) * 4);
            atlas_.images.push_back({n.name, spot->page, spot->x, spot->y, n.image.width, n.image.height});
        }
    }

    // Writes the pages and then the description (last, so a description never names pages
    // that are not written yet).
    bool Write(const fs::path& description, std::vector<eng::PackedAtlas::Source> sources, std::string& why) {
        atlas_.sources = std::move(sources);
        const std::string stem = description.stem().string();
        const int size = packer_.PageSize();
        for (size_t n = 0; n < pages_.size(); ++n) {
            const int rows = packer_.RowsUsed(static_cast<int>(n));
            const std::string file = stem + "-" + std::to_string(n) + ".rgba";
            const std::span<const uint8_t> bytes(pages_[n].data(), static_cast<size_t>(rows) * size * 4);
            if (!eng::WriteWholeFile(description.parent_path() / file, bytes, why)) {
                why = file + ": " + why;
                return false;
            }
            atlas_.pages.push_back({file, rows});
        }
        // Pages of an earlier, larger atlas would only mislead.
        for (size_t n = pages_.size();; ++n) {
            std::error_code ec;
            if (!fs::remove(description.parent_path() / (stem + "-" + std::to_string(n) + ".rgba"), ec)) break;
        }
        const std::string text = atlas_.Text();
        if (!eng::WriteWholeFile(description, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, why)) {
            why = description.filename().string() + ": " + why;
            return false;
        }
        return true;
    }

    size_t Images() const { return atlas_.images.size(); }
    size_t Pages() const { return pages_.size(); }

private:
    eng::ShelfPacker packer_;
    int padding_;
    eng::PackedAtlas atlas_;
    std::set<std::string> names_;
    std::vector<std::vector<uint8_t>> pages_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: atlasbake RESOURCES DESCRIPTION [SPRITES [FONT]]\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path description = root / argv[2];
    eng::StartImages start;
    if (argc > 3) start.folder = argv[3];
    const std::string fontFile = argc > 4 ? argv[4] : std::string(eng::FontAtlas::kDefaultFile);
    if (!fs::is_directory(root)) return Fail("no content folder " + root.string());
    eng::Log::SetEcho(true);
    eng::Resources::AddRoot(root);

    std::shared_ptr<const eng::FontAtlas> font;
    if (!eng::Resources::FindFile(fontFile).empty()) font = eng::FontAtlas::Load(fontFile);
    start.font = font.get();

    // Batches as the renderer loads them: the built-ins, then the folder with the font's picture.
    const eng::TextureAtlasDef def;
    PagePacker pages(def.pageSize, def.padding);
    pages.Pack(eng::BuiltInImages());
    std::vector<eng::NamedImage> images = eng::TextureCache::ReadFolder(start.folder);
    if (font)
        if (auto picture = eng::TextureCache::ReadFontPicture(*font)) images.push_back(std::move(*picture));
    pages.Pack(std::move(images));

    std::error_code ec;
    fs::create_directories(description.parent_path(), ec);
    std::string why;
    if (!pages.Write(description, eng::TextureCache::StartSources(start), why)) return Fail("cannot write " + why);
    std::printf("atlasbake: %zu images on %zu page(s) of %d pixels\n", pages.Images(), pages.Pages(), def.pageSize);
    return 0;
}
