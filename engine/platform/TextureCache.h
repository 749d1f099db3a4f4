#pragma once
// Textures by name ("Sprites/hero": a resource path without ".png"), packed into the atlas.
// At start the atlas gets the built-in images, every picture of the sprite folder and the font's
// picture: from the atlas packed at build time while it still stands for those files, else read
// and packed there and then. Anything else loads on first use. A texture that cannot be found
// draws as the flat white patch, tinted by its colour, and says so once in the log.
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/draw/AtlasImages.h"
#include "engine/draw/FrameDraw.h"
#include "engine/draw/PackedAtlas.h"
#include "engine/platform/GlTexture.h"
#include "engine/images/ImageFile.h"
#include "engine/images/StartImages.h"

namespace eng {

class TextureCache final : public DrawTextures {
public:
    // Makes the empty atlas (the context must be current until Destroy).
    void Create(const TextureAtlasDef& def = {});
    void Destroy();

    // Fills the empty atlas with the start images. True when they came from the packed atlas;
    // when one was asked for and could not serve, the log says why, and they are packed now.
    bool LoadStart(const StartImages& start);

    // The texture of that name, loaded from the resource roots on first use; the white patch
    // when there is no such file. The reference stays valid until Destroy.
    const TextureRegion& Get(const std::string& name) override;
    // Null for a name with no file while pictures are still expected (ExpectLater).
    const TextureRegion* GetArrived(const std::string& name) override;
    // While on, a picture not found yet is taken for one still on its way: GetArrived gives
    // null for it, with no log line, and looks again next time.
    void ExpectLater(bool on) { expectLater_ = on; }
    // The region of a name already loaded, or null.
    const TextureRegion* Find(const std::string& name) const;

    // Built-ins: a white patch (flat quads) and a soft round dot (particles).
    const TextureRegion& White() const override { return white_; }
    const TextureRegion& Dot() const override { return dot_; }

    const TextureAtlas& Atlas() const { return atlas_; }

private:
    bool LoadPacked(const StartImages& start, std::string* why);
    // Takes over pages packed beforehand, with the regions of their images.
    bool Adopt(const PackedAtlas& packed, std::span<const std::span<const uint8_t>> pages);
    void TakeBuiltIns();

    TextureAtlas atlas_;
    std::unordered_map<std::string, TextureRegion> regions_;
    std::unordered_map<std::string, std::vector<InkBox>> ink_;  // what the regions' ink spans show
    TextureRegion white_, dot_;
    bool expectLater_ = false;
};

}  // namespace eng
