/*
 * Binds the editor's scene format to the engine's own text serializer, template loader, atomic
 * file writer and type registry. SceneFilesFormat fills a table of functions that capture nothing,
 * so copies of it can be kept and called independently. The two saving functions log a failure and
 * return an empty string, while loading, placing and writing pass the reason back through the
 * caller's error string.
 */
#include "editor/SceneFormat.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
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
        // The move is needed because returning the optional's content would otherwise copy the
        // whole text.
        return std::move(*text);
    };
    f.load = [](eng::Scene& scene, std::string_view bytes, std::string_view fileName, std::string& error) {
        return eng::LoadSceneText(scene, bytes, fileName, &error);
    };
    f.saveTemplate = [](const eng::Scene& scene) {
        const eng::SceneObject* root = nullptr;
        // Scans every object for those without a parent and refuses at the second, since a
        // template is a single tree. With top-level Body and then Hat, the log asks to move Hat
        // under Body. Null slots are skipped.
        for (size_t i = 0; i < scene.ObjectCount(); ++i)
            if (const eng::SceneObject* o = scene.ObjectAt(i); o && !o->GetTransform().Parent()) {
                if (root) {
                    eng::Log::Error("editor: a template has one top-level object; move " + o->Name() + " under " + root->Name());
                    return std::string();
                }
                root = o;
            }
        if (!root) {
            eng::Log::Error("editor: a template needs its one top-level object");
            return std::string();
        }
        std::string why;
        std::optional<std::string> text = eng::SaveTemplateText(*root, &why);
        if (!text) eng::Log::Error("editor: the template cannot be written: " + why);
        return text.value_or(std::string());
    };
    f.loadTemplate = [](eng::Scene& scene, std::string_view bytes, std::string_view fileName, std::string& error) {
        return eng::LoadTemplateIntoScene(scene, bytes, fileName, &error) != nullptr;
    };
    f.placeTemplate = [](eng::Scene& scene, std::string_view name, eng::SceneObject* parent, std::string& error) -> eng::SceneObject* {
        eng::SceneObject* source = eng::LoadTemplate(scene, name, &error);
        if (!source) return nullptr;
        // What goes into the scene is a clone of the loaded template. The instance name is set on
        // that clone, and it is what lets a save refer to the template by name.
        eng::SceneObject& placed = scene.Clone(*source, parent ? &parent->GetTransform() : nullptr);
        placed.SetInstanceOf(std::string(name));
        return &placed;
    };
    f.write = [](const std::filesystem::path& file, std::string_view bytes, std::string& error) {
        return eng::WriteFileAtomically(file, bytes, &error);
    };
    f.addComponent = [](eng::SceneObject& object, std::string_view typeName) -> eng::Component* {
        std::unique_ptr<eng::Component> c = eng::TypeRegistry::Create(typeName);
        // The object takes ownership of the component, so the returned pointer is only for access.
        // An unknown type name leaves the object unchanged.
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
