/*
 * Maps picture names to regions of the texture atlas. LoadStart fills the table in one go, either
 * from an atlas packed beforehand or by packing the same pictures in memory, and both ways end in
 * Adopt, which also sets the white patch and the dot. After that, Get adds pictures one at a time
 * as their names are first asked for. The white patch stands in for a picture that cannot be had,
 * so Create and LoadStart come before the lookups.
 */
#include "engine/platform/TextureCache.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/draw/AtlasComposer.h"
#include "engine/files/FileBytes.h"
#include "engine/files/MappedFile.h"
#include "engine/render/FontAtlas.h"
#include "engine/resources/Resources.h"
#include "engine/text/SafeText.h"

namespace eng {

// Earlier regions refer to the old atlas, so the table is emptied before the new one is made.
void TextureCache::Create(const TextureAtlasDef& def) {
    Destroy();
    atlas_.Create(def);
}

void TextureCache::Destroy() {
    atlas_.Destroy();
    regions_.clear();
    ink_.clear();
    white_ = dot_ = {};
}

// True means the packed atlas was taken; false means the pictures were packed here instead, not
// that loading failed.
bool TextureCache::LoadStart(const StartImages& start) {
    if (!start.packed.empty()) {
        std::string why;
        if (LoadPacked(start, &why)) return true;
        Log::Info("renderer: packing the pictures at start: " + why);
    }
    // The same packing the atlas baker does, in memory: the built-ins, then one batch of the
    // folder's pictures and the font's, so the packing sees every image at once.
    AtlasComposer composer(atlas_.PageSize(), atlas_.Padding());
    composer.Pack(BuiltInImages());
    std::vector<NamedImage> images = ReadImageFolder(start.folder);
    if (start.font)
        if (auto picture = ReadFontPicture(*start.font)) images.push_back(std::move(*picture));
    std::vector<NamedImage> tooLarge = composer.Pack(std::move(images));
    std::vector<std::span<const uint8_t>> pages;
    for (size_t n = 0; n < composer.Description().pages.size(); ++n) pages.push_back(composer.Page(n));
    Adopt(composer.Description(), pages);
    // Images the composer handed back go into the atlas one by one. One that fails here too is
    // entered as the white patch, so Get finds the name and does not load the file again.
    for (NamedImage& n : tooLarge) {
        auto r = atlas_.Add(n.image);
        regions_[n.name] = r ? *r : white_;
    }
    return false;
}

// Everything the description can tell is checked before a page file is opened. A refusal leaves
// the table of regions untouched, so LoadStart can go on to pack the pictures itself.
bool TextureCache::LoadPacked(const StartImages& start, std::string* why) {
    const std::filesystem::path file = Resources::FindFile(start.packed);
    if (file.empty()) {
        if (why) *why = "no packed atlas " + OneLine(start.packed);
        return false;
    }
    FileError error{};
    const std::optional<std::string> text = ReadFileText(file, Resources::MostTextBytes, &error);
    if (!text) {
        if (why) *why = OneLine(start.packed) + ": " + Describe(error, Resources::MostTextBytes);
        return false;
    }
    const std::optional<PackedAtlas> packed = PackedAtlas::Parse(*text, why);
    if (!packed) {
        // Parse has already written its reason into `why`; this puts the file's name in front of
        // it.
        if (why) *why = OneLine(start.packed) + ": " + *why;
        return false;
    }
    if (std::string change = packed->Outdated(StartSources(start)); !change.empty()) {
        if (why) *why = "the packed atlas is out of date (" + change + ")";
        return false;
    }
    // A width of 0 asks for the name alone; otherwise both sides must match, so a font that
    // describes 512 x 300 refuses a picture packed at 512 x 256.
    auto holds = [&](std::string_view name, int width, int height) {
        return std::any_of(packed->images.begin(), packed->images.end(), [&](const PackedAtlas::Image& i) {
            return i.name == name && (width == 0 || (i.width == width && i.height == height));
        });
    };
    if (!holds(kWhiteImage, 0, 0) || !holds(kDotImage, 0, 0)) {
        if (why) *why = "the packed atlas lacks the built-in images";
        return false;
    }
    if (start.font && !holds(start.font->ImagePath(), start.font->Width(), start.font->RowsUsed())) {
        if (why) *why = "the packed atlas does not hold the font's picture as the font describes it";
        return false;
    }
    // The spans in `pages` point into these mappings, so the files have to stay open until Adopt
    // has returned.
    std::vector<MappedFile> files(packed->pages.size());
    std::vector<std::span<const uint8_t>> pages;
    for (size_t n = 0; n < files.size(); ++n) {
        if (!files[n].Open(file.parent_path() / packed->pages[n].file, &error)) {
            if (why) *why = "page " + OneLine(packed->pages[n].file) + ": " + Describe(error);
            return false;
        }
        pages.push_back(files[n].Bytes());
    }
    if (!Adopt(*packed, pages)) {
        if (why) *why = "the packed pages do not fit this atlas (page size " + std::to_string(atlas_.PageSize()) +
              ", padding " + std::to_string(atlas_.Padding()) + ") or their files are cut short";
        return false;
    }
    return true;
}

// Regions come back in the order of `packed.images`, and the shared index pairs each with its
// name. When the atlas refuses the pages, nothing is entered.
bool TextureCache::Adopt(const PackedAtlas& packed, std::span<const std::span<const uint8_t>> pages) {
    const auto regions = atlas_.AdoptPacked(packed, pages);
    if (!regions) return false;
    for (size_t i = 0; i < regions->size(); ++i) {
        const PackedAtlas::Image& img = packed.images[i];
        TextureRegion& r = regions_[img.name] = (*regions)[i];
        // `packed` may be gone once the caller returns, so the region's ink is set from the entry
        // in `ink_`, which is kept until Destroy.
        if (!img.ink.empty()) r.ink = ink_[img.name] = img.ink;
    }
    TakeBuiltIns();
    return true;
}

void TextureCache::TakeBuiltIns() {
    // Sample the middle of the patch only: its edge pixels are what filtering could blend.
    white_ = regions_[std::string(kWhiteImage)].Sub(0.25f, 0.25f, 0.75f, 0.75f);
    // The trimmed patch replaces the full one in the table, so asking for it by name gives the
    // same region as `white_`.
    regions_[std::string(kWhiteImage)] = white_;
    dot_ = regions_[std::string(kDotImage)];
}

const TextureRegion* TextureCache::Find(const std::string& name) const {
    auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : &it->second;
}

// Null means the picture may still come: more files are expected, the name has no entry and its
// file is not there yet. Calling Get at that point would enter the flat patch for good, whereas
// here nothing is remembered and the next call looks again.
const TextureRegion* TextureCache::GetArrived(const std::string& name) {
    if (expectLater_ && !regions_.contains(name) && Resources::FindFile(name + ".png").empty()) return nullptr;
    return &Get(name);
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
        // A picture that cannot be decoded or finds no room in the atlas keeps the white patch,
        // just like a missing file.
        if (auto r = atlas_.Add(*img)) region = *r;
    }
    // Hits and misses are both stored, so later calls for the name do not go to the disk.
    return regions_.emplace(name, region).first->second;
}

}  // namespace eng
