#pragma once
// Textures by name ("Sprites/hero": a resource path without ".png"), packed into the atlas.
// A batch loads tallest first, which packs the pages tightly; anything else loads on first
// use. A texture that cannot be found draws as the flat white patch, tinted by its colour, and
// says so once in the log.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw/FrameDraw.h"
#include "engine/platform/GlTexture.h"
#include "engine/platform/ImageFile.h"

namespace eng {

class TextureCache final : public DrawTextures {
public:
    struct NamedImage {
        std::string name;
        PixelImage image;
    };

    // Makes the atlas and the built-in images (the context must be current until Destroy).
    void Create(const TextureAtlasDef& def = {});
    void Destroy();

    // Every PNG directly in a resource folder ("Sprites"), named "<folder>/<file stem>".
    static std::vector<NamedImage> ReadFolder(std::string_view folder);
    // Uploads a batch of images, tallest first. Names already loaded are skipped.
    void Load(std::vector<NamedImage> images);

    // The texture of that name, loaded from the resource roots on first use; the white patch
    // when there is no such file. The reference stays valid until Destroy.
    const TextureRegion& Get(const std::string& name) override;
    // The region of a name already loaded, or null.
    const TextureRegion* Find(const std::string& name) const;

    // Built-ins: a white patch (flat quads) and a soft round dot (particles).
    const TextureRegion& White() const override { return white_; }
    const TextureRegion& Dot() const override { return dot_; }

    const TextureAtlas& Atlas() const { return atlas_; }

private:
    TextureAtlas atlas_;
    std::unordered_map<std::string, TextureRegion> regions_;
    TextureRegion white_, dot_;
};

}  // namespace eng
