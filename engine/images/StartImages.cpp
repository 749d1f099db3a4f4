/*
 * Gathers the atlas's start pictures from the resource roots in two forms: decoded pixels with a
 * name, and records of the source files made from their undecoded bytes. A folder picture that
 * fails to load is skipped, so one bad file does not stop the rest.
 */
#include "engine/images/StartImages.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/files/FileBytes.h"
#include "engine/images/ImageFile.h"
#include "engine/render/FontAtlas.h"
#include "engine/resources/Resources.h"

namespace eng {

std::vector<NamedImage> ReadImageFolder(std::string_view folder) {
    std::vector<NamedImage> out;
    for (const auto& path : Resources::ListFiles(folder, ".png")) {
        auto img = LoadPng(path);
        if (!img) continue;
        // The stem drops the extension: a.png in Sprites becomes "Sprites/a", while StartSources
        // keeps "Sprites/a.png".
        out.push_back({std::string(folder) + "/" + path.stem().string(), std::move(*img)});
    }
    return out;
}

std::optional<NamedImage> ReadFontPicture(const FontAtlas& font) {
    const auto file = Resources::FindFile(font.ImagePath());
    if (file.empty()) {
        Log::Warning("renderer: font picture " + font.ImagePath() + " not found; no text is drawn");
        return std::nullopt;
    }
    std::optional<PixelImage> picture = LoadPng(file);
    if (!picture) return std::nullopt;
    if (picture->width != font.Width() || picture->height != font.Height()) {
        Log::Warning("renderer: font picture " + font.ImagePath() + " is not the size its description gives");
        return std::nullopt;
    }
    // Rows are stored from the top, so shortening the buffer drops the bottom ones: 256 wide with
    // 100 rows used keeps 256 * 100 * 4 = 102400 bytes. The size check comes before this, while
    // the height is still the file's.
    picture->height = font.RowsUsed();
    picture->rgba.resize(static_cast<size_t>(picture->width) * picture->height * 4);
    return NamedImage{font.ImagePath(), std::move(*picture)};
}

std::vector<PackedAtlas::Source> StartSources(const StartImages& start) {
    std::vector<PackedAtlas::Source> sources;
    auto add = [&](const std::filesystem::path& file, std::string name) {
        if (auto bytes = ReadFileBytes(file, kMostImageFileBytes)) sources.push_back(DescribeSource(std::move(name), *bytes));
    };
    for (const auto& path : Resources::ListFiles(start.folder, ".png"))
        add(path, start.folder + "/" + path.filename().string());
    if (start.font)
        if (auto file = Resources::FindFile(start.font->ImagePath()); !file.empty()) add(file, start.font->ImagePath());
    // Sorted, so the order depends neither on the folder listing nor on the font being added last.
    std::sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
    return sources;
}

}  // namespace eng
