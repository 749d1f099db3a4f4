#include "engine/platform/TextureCache.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace eng {

namespace {

constexpr const char* kWhite = "#white";
constexpr const char* kDot = "#dot";

PixelImage Solid(int size) {
    PixelImage img;
    img.width = img.height = size;
    img.rgba.assign(static_cast<size_t>(size) * size * 4, 255);
    return img;
}

// White with an alpha that falls off smoothly from the centre: particles read as soft sparks.
PixelImage SoftDot(int size) {
    PixelImage img = Solid(size);
    const float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (c + 0.5f);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            img.Row(y)[x * 4 + 3] = static_cast<uint8_t>(255.0f * a * a * (3 - 2 * a) + 0.5f);
        }
    return img;
}

}  // namespace

void TextureCache::Create(const TextureAtlasDef& def) {
    Destroy();
    atlas_.Create(def);
    std::vector<NamedImage> builtIn;
    builtIn.push_back({kWhite, Solid(8)});
    builtIn.push_back({kDot, SoftDot(32)});
    Load(std::move(builtIn));
    white_ = regions_[kWhite];
    // Sample the middle of the patch only: its edge pixels are what filtering could blend.
    white_ = white_.Sub(0.25f, 0.25f, 0.75f, 0.75f);
    regions_[kWhite] = white_;
    dot_ = regions_[kDot];
}

void TextureCache::Destroy() {
    atlas_.Destroy();
    regions_.clear();
    white_ = dot_ = {};
}

std::vector<TextureCache::NamedImage> TextureCache::ReadFolder(std::string_view folder) {
    std::vector<NamedImage> out;
    for (const auto& path : Resources::ListFiles(folder, ".png")) {
        auto img = LoadPng(path);
        if (!img) continue;
        out.push_back({std::string(folder) + "/" + path.stem().string(), std::move(*img)});
    }
    return out;
}

void TextureCache::Load(std::vector<NamedImage> images) {
    std::sort(images.begin(), images.end(), [](const NamedImage& a, const NamedImage& b) {
        if (a.image.height != b.image.height) return a.image.height > b.image.height;
        return a.name < b.name;
    });
    for (NamedImage& n : images) {
        if (regions_.count(n.name)) continue;
        auto r = atlas_.Add(n.image);
        regions_[n.name] = r ? *r : white_;
    }
}

const TextureRegion* TextureCache::Find(const std::string& name) const {
    auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : &it->second;
}

const TextureRegion& TextureCache::Get(const std::string& name) {
    auto it = regions_.find(name);
    if (it != regions_.end()) return it->second;
    // First use of a name: load it, or remember the miss so the log says it once.
    TextureRegion region = white_;
    std::filesystem::path file = Resources::FindFile(name + ".png");
    if (file.empty()) {
        Log::Warning("renderer: texture " + name + ".png not found; drawing it flat");
    } else if (auto img = LoadPng(file)) {
        if (auto r = atlas_.Add(*img)) region = *r;
    }
    return regions_.emplace(name, region).first->second;
}

}  // namespace eng
