// Scene and template files: the bytes are read as a scene file into a loading scene, and as a
// template file, with the duel's content and component types at hand (its templates are found in
// the game's folders). A refused file is one clean line and leaves nothing of itself in the scene;
// a scene that loads wakes and runs a few frames, and saving it, loading what was saved and saving
// again gives the same bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"
#include "engine/scene/SceneFile.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/GameRunner.h"

namespace {

size_t LiveObjects(const eng::Scene& scene) {
    size_t n = 0;
    for (size_t i = 0; i < scene.ObjectCount(); ++i) n += scene.ObjectAt(i) != nullptr;
    return n + scene.Templates().size();
}

// Loads scene text into a fresh scene and runs it; the saved text, or empty when refused.
std::optional<std::string> LoadAndSave(std::string_view text, bool mustLoad) {
    fuzz::GameRunner runner;
    eng::Scene& scene = runner.GetScene();
    scene.BeginLoading();
    const size_t before = LiveObjects(scene);
    std::string why;
    if (!eng::LoadSceneText(scene, text, "Fuzz.scene.json", &why)) {
        fuzz::Expect(!mustLoad, "saved text is refused: " + why);
        fuzz::ExpectCleanLine(why, "the reason");
        fuzz::Expect(LiveObjects(scene) == before, "a refused file left objects in the scene");
        return std::nullopt;
    }
    scene.FinishLoading();
    runner.StepFrames(2);
    std::optional<std::string> saved = eng::SaveSceneText(scene, &why);
    fuzz::Expect(saved.has_value(), "a loaded scene cannot be saved: " + why);
    return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const std::optional<std::string> first = LoadAndSave(text, false)) {
        const std::optional<std::string> second = LoadAndSave(*first, true);
        fuzz::Expect(second == first, "saving what was loaded from a save gives other bytes");
    }

    fuzz::GameRunner runner;
    std::string why;
    if (!eng::LoadTemplateText(runner.GetScene(), "Fuzz", text, "Fuzz.template.json", &why))
        fuzz::ExpectCleanLine(why, "the reason");
    return 0;
}
