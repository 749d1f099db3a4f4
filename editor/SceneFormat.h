#pragma once
// What the editor needs from the scene file format: stable bytes for a scene, a scene from bytes,
// and components made by their registered type name. The model only goes through these, so the
// one serializer the game has is the one the editor uses.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Component;
class Scene;
class SceneObject;
}  // namespace eng

namespace editor {

struct SceneFormat {
    // The scene's bytes; the same scene gives the same bytes. Empty (with one log line) when the
    // scene cannot be written.
    std::function<std::string(const eng::Scene& scene)> save;
    // Builds the file's objects into `scene`, which is still loading. False with one line in
    // `error` naming the file (`fileName`) and what was wrong.
    std::function<bool(eng::Scene& scene, std::string_view bytes, std::string_view fileName, std::string& error)> load;
    // The same for a template file: its tree as the scene's one top-level object, and back.
    std::function<std::string(const eng::Scene& scene)> saveTemplate;
    std::function<bool(eng::Scene& scene, std::string_view bytes, std::string_view fileName, std::string& error)>
        loadTemplate;
    // The template of that name placed into `scene` (under `parent`, or at top level) as an
    // instance that a save keeps by the template's name. Null with the reason in `error`.
    std::function<eng::SceneObject*(eng::Scene& scene, std::string_view name, eng::SceneObject* parent, std::string& error)>
        placeTemplate;
    // Writes the bytes to `file` atomically (beside it first, then renamed over it): a failed
    // write leaves the old file as it was. False with the reason in `error`.
    std::function<bool(const std::filesystem::path& file, std::string_view bytes, std::string& error)> write;
    // A new component of a registered type on `object`, or null when no type has that name.
    std::function<eng::Component*(eng::SceneObject& object, std::string_view typeName)> addComponent;
    // The names of the component types that can be added, sorted.
    std::function<std::vector<std::string>()> componentTypes;
};

// The engine's scene files (engine/scene): JSON text, atomic writes, components made through
// the type registry.
SceneFormat SceneFilesFormat();

}  // namespace editor
