#include "editor/SceneFormat.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/fields/TypeRegistry.h"
#include "engine/files/AtomicFile.h"
#include "engine/scene/SceneFile.h"

namespace editor {

SceneFormat SceneFilesFormat() {
    SceneFormat f;
    f.save = [](const eng::Scene& scene) {
        std::string why;
        std::optional<std::string> text = eng::SaveSceneText(scene, &why);
        if (!text) {
            eng::Log::Error("editor: the scene cannot be written: " + why);
            return std::string();
        }
        return std::move(*text);
    };
    f.load = [](eng::Scene& scene, std::string_view bytes, std::string_view fileName, std::string& error) {
        return eng::LoadSceneText(scene, bytes, fileName, &error);
    };
    f.write = [](const std::filesystem::path& file, std::string_view bytes, std::string& error) {
        return eng::WriteFileAtomically(file, bytes, &error);
    };
    f.addComponent = [](eng::SceneObject& object, std::string_view typeName) -> eng::Component* {
        std::unique_ptr<eng::Component> c = eng::TypeRegistry::Create(typeName);
        return c ? &object.AddComponent(std::move(c)) : nullptr;
    };
    f.componentTypes = [] {
        std::vector<std::string> names;
        for (const eng::TypeInfo* t : eng::TypeRegistry::ComponentTypes())
            if (t->name != "Transform") names.push_back(t->name);
        return names;
    };
    return f;
}

}  // namespace editor
