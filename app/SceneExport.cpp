/*
 * Builds the duel scene in a headless engine and saves it, then its templates, as JSON files. The
 * first file that cannot be saved ends the export with status 1, and those already written stay.
 */
#include "app/SceneExport.h"

#include <filesystem>

#include "app/AppPaths.h"
#include "app/DuelScene.h"
#include "app/GameComponents.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/scene/SceneFile.h"

int ExportDuelScene(const std::string& folder, std::ostream& err) {
    if (!AddContentRoots()) return 1;
    RegisterGameComponents();
    eng::HeadlessRunner runner;
    eng::Scene& scene = runner.GetScene();
    BuildDuelScene(scene);
    const std::filesystem::path dir(folder);
    // Makes the target folder too, as the parent of Templates; folders that exist are no error.
    std::filesystem::create_directories(dir / "Templates");
    std::string why;
    if (!eng::SaveSceneFile(scene, dir / "Duel.scene.json", &why)) {
        err << "duel: " << why << "\n";
        return 1;
    }
    for (const eng::SceneObject* t : scene.Templates())
        if (!eng::SaveTemplateFile(*t, dir / "Templates" / (t->Name() + ".template.json"), &why)) {
            err << "duel: " << why << "\n";
            return 1;
        }
    return 0;
}
