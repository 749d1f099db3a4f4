#pragma once
// Scenes and templates as JSON text. A file holds a format version and its objects, each with
// an id stable within the file, its name, active flag, layer, parent and sibling order, local
// transform and its components with the declared fields that differ from the type's defaults:
//   { "format": 1, "kind": "scene", "objects": [
//     { "id": 1, "name": "Main Camera", "position": [0, 0, -10], "components": [
//       { "type": "Camera", "id": 2, "fields": { "orthographicSize": 5.4 } } ] } ] }
// Ids stay what the file had them (new objects and components take the next ids above the
// highest), so saving after one edit changes the lines of that edit only.
// An object placed from a template keeps only the template's name ("template": "arrow_1")
// and its own name, activity, layer, parent and placement: its tree is built from the
// template's file at each load, so it follows the template.
// References are ids of the same file (an object's id stands for its transform), null when
// empty; template references and content are names. Saving the same scene gives the same bytes,
// and a load followed by a save gives back the bytes loaded (for text this module wrote).
// A template file has one root (its first object, named after the file); templates are found
// by name in Scenes/Templates/<name>.template.json under the resource roots.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Scene;
class SceneObject;

inline constexpr int kSceneFormatVersion = 1;
// A file whose hierarchy goes deeper than this is refused: the walks down a tree (activation,
// destruction, placement, cloning) recurse once a level.
inline constexpr size_t kMaxSceneDepth = 256;
// Templates that name templates (which name templates...) are read one inside the other: a
// chain longer than this is refused.
inline constexpr size_t kMaxTemplateNesting = 32;

// The scene's objects (not its templates) as text. Null with one line in `why` when something
// cannot be written (a component type that is not registered, a reference leaving the scene).
std::optional<std::string> SaveSceneText(const Scene& scene, std::string* why = nullptr);
// The template rooted at `root` as text; the same failures as SaveSceneText.
std::optional<std::string> SaveTemplateText(const SceneObject& root, std::string* why = nullptr);

// Adds the objects of scene text to `scene`, which should be loading (Scene::Loading; see
// BeginLoading) so that nothing wakes before every field is set. `fileName` names the text in
// errors. On failure returns false with one line in `why` naming the file, the object, the
// component and field, and the JSON location, and leaves nothing of the text in the scene.
// Refused as well: text past the limits of SceneJson.h, numbers that the field's type cannot
// hold, a hierarchy deeper than kMaxSceneDepth, and an empty reference declared Required.
bool LoadSceneText(Scene& scene, std::string_view text, std::string_view fileName, std::string* why);
// The same for a file (absolute, or relative to the resource roots).
bool LoadSceneFile(Scene& scene, const std::filesystem::path& file, std::string* why);

// The template of that name kept by `scene`, loaded from its file on first use (with the
// templates it names). Null with one line in `why` when it is missing or broken.
SceneObject* LoadTemplate(Scene& scene, std::string_view name, std::string* why);
// Builds a template from text under the name given (tests, the editor). Same failures.
SceneObject* LoadTemplateText(Scene& scene, std::string_view name, std::string_view text, std::string_view fileName,
                              std::string* why);
// A template file's tree as ordinary objects of `scene` (which should be loading), to be
// edited and saved back with SaveTemplateText: its root, or null with the failure in `why`.
SceneObject* LoadTemplateIntoScene(Scene& scene, std::string_view text, std::string_view fileName, std::string* why);
// The resource-relative path of a template's file.
std::string TemplateFilePath(std::string_view name);

// Puts the objects of scene text in place of every object the scene has now (its templates stay):
// the snapshot taken by SaveSceneText comes back for undo or for stopping play. The new objects
// wake (in edit mode, only those that run in edit mode). When the text is refused, the scene is
// left as it was and `why` says why.
bool ReplaceSceneObjects(Scene& scene, std::string_view text, std::string_view fileName, std::string* why);

// Saves through WriteFileAtomically: a failed save leaves the old file as it was.
bool SaveSceneFile(const Scene& scene, const std::filesystem::path& path, std::string* why);
bool SaveTemplateFile(const SceneObject& root, const std::filesystem::path& path, std::string* why);

}  // namespace eng
