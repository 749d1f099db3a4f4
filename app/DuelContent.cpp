/*
 * Fills the name tables that a scene file is read against, which is why LoadDuelScene calls it
 * before it opens one.
 */
#include "app/DuelContent.h"

#include "Scripts/GameComponents.h"
#include "app/DuelSprites.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Layers.h"
#include "engine/fields/ContentLibrary.h"
#include "engine/render/Material.h"
#include "engine/render/SortingLayers.h"
#include "engine/resources/Resources.h"

void SetUpDuelContent() {
    for (const char* layer : {"Background", "Tilemap", "Entities", "Effects"}) eng::SortingLayers::Add(layer);
    eng::Layers::SetName(6, "Fade");
    eng::Layers::SetName(7, "Entities");
    DuelSprites::Register();
    // Looked up first, so a repeated call keeps the material already listed and doesn't make
    // another.
    if (!eng::ContentLibrary<eng::Material>::Find("SpriteShadow"))
        eng::ContentLibrary<eng::Material>::Add("SpriteShadow", eng::Material::Create("SpriteShadow"));
    // Walks the clips in Sound for the first with that name; an unknown name gives null.
    eng::ContentLibrary<eng::AudioClip>::SetLoader([](std::string_view name) -> std::shared_ptr<eng::AudioClip> {
        for (auto& clip : eng::Resources::LoadAllClips("Sound"))
            if (clip->Name() == name) return clip;
        return nullptr;
    });
    RegisterGameComponents();
}
