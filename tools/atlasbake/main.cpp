// atlasbake packs the renderer's start images into finished atlas pages at build time, so the
// game's first frame uploads them instead of decoding every picture and packing it:
//
//   atlasbake RESOURCES DESCRIPTION [SPRITES [FONT]]
//
// RESOURCES is the content folder; DESCRIPTION the atlas's description to write there
// ("Atlas/sprites.json", its pages beside it); SPRITES the sprite folder ("Sprites"); FONT the
// font's description ("Fonts/atlas.json"; when it cannot be read the atlas holds no font
// picture, as the game then draws no text). The pages hold the built-in images, every PNG of
// the sprite folder and the rows of the font's picture its glyphs use, composed by the same code
// the renderer packs them with at start when it has no packed atlas.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/draw/AtlasComposer.h"
#include "engine/draw/PackedAtlas.h"
#include "engine/draw/TextureAtlasDef.h"
#include "engine/images/StartImages.h"
#include "engine/render/FontAtlas.h"
#include "engine/resources/Resources.h"
#include "engine/files/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "atlasbake: %s\n", what.c_str());
    return 1;
}

// Writes the pages and then the description (last, so a description never names pages that
// are not written yet), each whole or not at all: a game starting while the build runs maps
// either the old page or the new one, never one cut short under it.
bool Write(const eng::AtlasComposer& composer, const fs::path& description,
           std::vector<eng::PackedAtlas::Source> sources, std::string& why) {
    eng::PackedAtlas atlas = composer.Description();
    atlas.sources = std::move(sources);
    const std::string stem = description.stem().string();
    for (size_t n = 0; n < atlas.pages.size(); ++n) {
        atlas.pages[n].file = stem + "-" + std::to_string(n) + ".rgba";
        const std::span<const uint8_t> page = composer.Page(n);
        const std::string_view bytes(reinterpret_cast<const char*>(page.data()), page.size());
        if (!eng::WriteFileAtomically(description.parent_path() / atlas.pages[n].file, bytes, &why)) return false;
    }
    // Pages of an earlier, larger atlas would only mislead.
    for (size_t n = atlas.pages.size();; ++n) {
        std::error_code ec;
        if (!fs::remove(description.parent_path() / (stem + "-" + std::to_string(n) + ".rgba"), ec)) break;
    }
    return eng::WriteFileAtomically(description, atlas.Text(), &why);
}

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
    // The content roots are an engine's: the tool runs one, with no scene to play.
    eng::Engine engine;
    eng::Resources::AddRoot(root);

    std::shared_ptr<const eng::FontAtlas> font;
    if (!eng::Resources::FindFile(fontFile).empty()) font = eng::FontAtlas::Load(fontFile);
    start.font = font.get();

    // Batches as the renderer loads them: the built-ins, then the folder with the font's picture.
    const eng::TextureAtlasDef def;
    eng::AtlasComposer composer(def.pageSize, def.padding);
    composer.Pack(eng::BuiltInImages());
    std::vector<eng::NamedImage> images = eng::ReadImageFolder(start.folder);
    if (font)
        if (auto picture = eng::ReadFontPicture(*font)) images.push_back(std::move(*picture));
    for (const eng::NamedImage& n : composer.Pack(std::move(images)))
        // The renderer gives such an image a texture of its own when it is first drawn.
        std::fprintf(stderr, "atlasbake: %s (%dx%d) is larger than a page; it loads when drawn\n", n.name.c_str(),
                     n.image.width, n.image.height);

    std::error_code ec;
    fs::create_directories(description.parent_path(), ec);
    std::string why;
    if (!Write(composer, description, eng::StartSources(start), why)) return Fail(why);
    std::printf("atlasbake: %zu images on %zu page(s) of %d pixels across\n", composer.Description().images.size(),
                composer.Description().pages.size(), def.pageSize);
    return 0;
}
