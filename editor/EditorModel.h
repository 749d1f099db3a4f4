#pragma once
// The editor's model: one scene file open in an engine of its own, the selection, every edit a
// designer makes (hierarchy, fields, commands, tile painting), undo and redo, play, pause, step
// and stop, and saving. It runs headless: the window layer only draws it and turns clicks into
// these calls, and tests drive it directly.
//
// Undo keeps the scene's bytes before each edit: undoing loads them back, so an undo gives
// exactly the file the scene was. Play loads the edited bytes into a fresh engine as the game
// would start it; stop loads the bytes from before play again, so nothing of the run remains.
// Each load makes a new engine: components that hold state of the old run cannot leak into it.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorLog.h"
#include "editor/EditorView.h"
#include "editor/Handles.h"
#include "editor/SceneFormat.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/fields/FieldValue.h"
#include "engine/math/Vec.h"
#include "engine/math/Vec3i.h"

namespace eng {
class AudioClip;
class Component;
struct FieldInfo;
class SceneObject;
class Tilemap;
class Transform;
struct Tile;
}  // namespace eng

namespace editor {

enum class EditorMode { Edit, Playing, Paused };

// A file named *.template.json holds a template; any other, a scene.
bool IsTemplateFile(const std::filesystem::path& file);

// Where a scene object sits: its index among the roots, then its sibling index at each level.
// Survives a reload of the same bytes, unlike a handle.
using ObjectPath = std::vector<int>;

class EditorModel {
public:
    struct Hooks {
        // A new engine was made for a load, before its scene loads (the window adds its
        // renderer, sound and input here).
        std::function<void(eng::Engine&)> engineMade;
        // The engine is about to go (the game clears what it keeps outside the engine).
        std::function<void(eng::Engine&)> engineGoing;
        // Plays a sound to hear it while editing (the window's own output); unset, the sound
        // goes to the open engine's device. False when it could not be played.
        std::function<bool(const eng::AudioClip&)> previewSound;
    };
    explicit EditorModel(SceneFormat format, Hooks hooks = {});
    ~EditorModel();
    EditorModel(const EditorModel&) = delete;
    EditorModel& operator=(const EditorModel&) = delete;

    // --- the document ---
    // Opens a scene file. False with the reason in `error`; the open scene stays as it was.
    bool Open(const std::filesystem::path& file, std::string* error = nullptr);
    // Opens bytes as if read from `file` (which need not exist until the first save).
    bool OpenBytes(std::string bytes, const std::filesystem::path& file, std::string* error = nullptr);
    bool HasScene() const { return engine_ != nullptr; }
    // The open file is a template: its tree is the scene's one top-level object, saved as the
    // template; Play runs it as a scene of its own.
    bool IsTemplate() const { return template_; }
    const std::filesystem::path& File() const { return file_; }
    // The bytes of the scene as edited (in edit mode), and as last saved or opened.
    const std::string& Bytes() const { return bytes_; }
    bool Dirty() const { return bytes_ != savedBytes_; }
    // The window's title: the file's name, a star when there are unsaved changes.
    std::string Title() const;
    // Writes the file atomically. False with the reason (also logged); the old file is intact.
    bool Save(std::string* error = nullptr);
    bool SaveAs(const std::filesystem::path& file, std::string* error = nullptr);

    eng::Engine& GetEngine() { return *engine_; }
    eng::Scene& GetScene() { return engine_->GetScene(); }
    const SceneFormat& Format() const { return format_; }

    // One frame of `dt` real seconds: in edit mode only the components that run in edit mode
    // step; playing, the whole game runs; paused, the scene stands still but still draws. In
    // edit mode, the first frame after an edit (or an open) settles it: what the scene did in
    // answer is recorded with the edit, so the file and the undo step show it.
    void Frame(float dt);
    EditorMode Mode() const { return mode_; }
    // Plays the edited scene from its bytes, as the game would start it.
    bool Play();
    void Pause();
    void Resume();
    // While paused: one frame of `dt` seconds, then paused again.
    void StepFrame(float dt = 1.0f / 60.0f);
    // Back to edit mode with the scene exactly as it was before play.
    void Stop();

    // --- selection ---
    eng::SceneObject* Selected() const;
    void Select(eng::SceneObject* object);
    ObjectPath PathOf(const eng::SceneObject& object) const;
    eng::SceneObject* Resolve(const ObjectPath& path) const;
    // Live top-level objects in their order.
    std::vector<eng::SceneObject*> Roots() const;
    // The object's index among Roots(), or -1 when it is not top-level.
    int RootIndex(const eng::SceneObject& object) const;

    // Objects whose names hold `text` (letters of either case), in the hierarchy's order.
    std::vector<eng::SceneObject*> Search(std::string_view text) const;

    // --- hierarchy (each one edit that undo takes back) ---
    bool Rename(eng::SceneObject& object, std::string name);
    // A new empty object under `parent` (or at top level), selected.
    eng::SceneObject* CreateEmpty(eng::SceneObject* parent, std::string name = "New Object");
    // A clone of the object's tree right after it among its siblings, named "X (1)" (the next
    // number no sibling uses); handles inside the tree point at the copies. The copy is selected.
    // Undoing a delete selects the object it brings back.
    eng::SceneObject* Duplicate(eng::SceneObject& object);
    bool Delete(eng::SceneObject& object);
    // Moves the object under `parent` (null: top level) at `siblingIndex` (-1: last; at top
    // level, the index among the top-level objects), keeping its world placement. Refuses a
    // parent inside the object's own tree.
    bool Reparent(eng::SceneObject& object, eng::SceneObject* parent, int siblingIndex = -1);
    bool SetSiblingIndex(eng::SceneObject& object, int index);
    bool SetActive(eng::SceneObject& object, bool active);
    bool SetLayer(eng::SceneObject& object, int layer);
    eng::Component* AddComponent(eng::SceneObject& object, std::string_view typeName);
    // The component types that can be added now whose names hold `search` (either case): a
    // scene manager only while the scene has none.
    std::vector<std::string> AddableComponents(std::string_view search = {}) const;
    bool RemoveComponent(eng::Component& component);

    // --- fields ---
    // Sets a declared field of a component, then runs its ValueEdited, as one edit. False with
    // the reason when the value does not fit (the component is then unchanged). While playing
    // (and in the transform setters below) the value goes to the run and is dropped at Stop.
    bool SetField(eng::Component& component, const eng::FieldInfo& field, const eng::FieldValue& value,
                  std::string* why = nullptr);
    // The same by the field's name (of the component's type or its bases).
    bool SetField(eng::Component& component, std::string_view field, const eng::FieldValue& value,
                  std::string* why = nullptr);

    // --- text being typed ---
    // A value typed into a field (or, for HoldName, an object's name) and not entered yet. The
    // model keeps it so that whatever comes next (another selection, a delete, undo, save,
    // play) enters it first instead of losing it. One at a time: holding another enters the
    // first. Entering it, or setting that field, lets it go.
    void HoldField(eng::Component& component, const eng::FieldInfo& field, eng::FieldValue value);
    void HoldName(eng::SceneObject& object, std::string name);
    // Enters what is held as one edit; false when nothing was held or nothing changed.
    bool CommitHeld();
    bool Holding() const { return held_.has_value(); }

    // --- transform, in the parent's space; Euler angles in degrees ---
    bool SetLocalPosition(eng::Transform& t, eng::Vec3 position);
    bool SetLocalEulerAngles(eng::Transform& t, eng::Vec3 degrees);
    bool SetLocalScale(eng::Transform& t, eng::Vec3 scale);

    // --- the scene view's handles (Handles.h) and the grid they snap to ---
    HandleTool Tool() const { return tool_; }
    void SetTool(HandleTool tool) { tool_ = tool; }
    GridSnap& Snap() { return snap_; }
    // The selection's handles on the view; none without a selection.
    std::optional<HandleLayout> Handles() const;
    // The handle of the current tool under a view pixel (None without a selection).
    Handle HandleUnder(eng::Vec2 pixel) const;
    // Starts dragging the selection by `handle` (MoveFree: by its body) from `pixel`. The whole
    // drag is one undo step. False without a selection or in play.
    bool GrabHandle(Handle handle, eng::Vec2 pixel);
    // The pointer is at `pixel` now: the selection follows, snapped to the grid when snapping
    // is on and `snapping` (the key that holds it off is up).
    bool DragHandle(eng::Vec2 pixel, bool snapping = true);
    void ReleaseHandle();
    bool Dragging() const { return drag_.has_value(); }
    // Points the view at the selection and zooms so all it draws fills most of the view.
    bool FrameSelection();

    // --- commands: the registered methods of a component's type, as buttons ---
    std::vector<std::string> Commands(const eng::Component& component) const;
    // Runs one in edit mode; its log lines and new objects show at once. False when it failed.
    bool RunCommand(eng::Component& component, std::string_view command);

    // --- content ---
    // The names a content field of that kind can take, holding `search` (either case), sorted:
    // sprites, materials, sounds (the files of the sound folder), animation controllers and
    // templates (their files).
    std::vector<std::string> ContentNames(eng::ContentKind kind, std::string_view search = {}) const;
    // The scene files of the content folders.
    std::vector<std::filesystem::path> SceneFiles() const;
    // Plays the sound of that name once, to hear it (see Hooks::previewSound).
    bool PreviewSound(std::string_view clipName);

    // --- templates ---
    // Places the template of that name into the scene (under `parent`, or at top level) as an
    // instance that follows the template's file; selected. Null with one log line when there is
    // no such template, or when the open file is itself a template.
    eng::SceneObject* PlaceTemplate(std::string_view name, eng::SceneObject* parent = nullptr);
    // The template the object's tree was placed from (it or an ancestor is an instance), or
    // empty. A save keeps only an instance's own placement: its insides are not edited here.
    std::string TemplateOf(const eng::SceneObject& object) const;

    // --- tile painting ---
    // The distinct tiles a map holds, by name: what the brush can paint.
    std::vector<eng::Tile> Palette(const eng::Tilemap& map) const;
    bool PaintTile(eng::Tilemap& map, eng::Vec3i cell, const eng::Tile& brush);
    bool EraseTile(eng::Tilemap& map, eng::Vec3i cell);
    // The cell of layer z = 0 under a view pixel, or none when the view's ray misses its plane.
    std::optional<eng::Vec3i> CellUnder(const eng::Tilemap& map, eng::Vec2 viewPixel) const;

    // --- undo ---
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    bool Undo();
    bool Redo();
    // A gesture (a drag, a stroke of painting, a slider held down) is one undo step: edits in
    // between apply live and are kept as one.
    void BeginGesture();
    void EndGesture();
    // Records the edits made to the scene since the last record as one undo step (what every
    // operation above calls; the inspector calls it after a field edit). False when the bytes
    // did not change. What the next edit-mode frame does in answer (a component that removes
    // itself once it has set up its object) joins this step: see Frame.
    bool Commit();

    // --- views ---
    EditorView& View() { return view_; }
    const EditorView& View() const { return view_; }
    EditorLog& LogLines() { return log_; }

private:
    // A fresh engine with the bytes loaded, as `fileName`; none when they did not load.
    bool Load(const std::string& bytes, const std::string& fileName, bool editMode, std::string* error);
    void DropEngine();
    // Whether the object lies inside a template's instance (with `rootToo`, or is its root),
    // which a save keeps only by the root's placement; says so in the log when it does.
    bool InsideInstance(const eng::SceneObject& object, bool rootToo) const;
    // The scene's bytes as its kind of file (scene or template); empty when it cannot be saved.
    std::string SceneBytes() const;
    std::string Name() const { return file_.filename().string(); }
    // Runs an edit on the scene (false: nothing was done), then records it.
    bool Edit(const std::function<bool()>& edit);
    // A value's edit (a field, a placement): recorded in edit mode, given to the run while
    // playing, where Stop drops it.
    bool EditValue(const std::function<bool()>& edit);
    bool Write(const std::filesystem::path& file, std::string* error);
    // Undo and redo: loads the last bytes of `from` and keeps the present ones on `to`.
    struct Step {
        std::string bytes;
        ObjectPath selection;  // what to select when this step comes back
    };
    bool Travel(std::vector<Step>& from, std::vector<Step>& to);
    // Takes what the last frame changed in answer to the last edit into that edit's bytes.
    void Settle();

    // A typed value not entered yet: a field of a component, or (no field) an object's name.
    struct Held {
        eng::Ref<eng::Component> component;
        const eng::FieldInfo* field = nullptr;
        eng::FieldValue value;
        eng::Ref<eng::SceneObject> object;
        std::string name;
    };

    SceneFormat format_;
    Hooks hooks_;
    std::unique_ptr<eng::Engine> engine_;
    std::filesystem::path file_;
    bool template_ = false;
    std::string bytes_;       // the edited scene, as of the last record
    std::string savedBytes_;  // as in the file
    std::string playBytes_;   // the scene before play
    std::vector<Step> undo_, redo_;
    // The selection the next recorded step brings back (the object an edit acted on).
    std::optional<ObjectPath> undoSelection_;
    int gesture_ = 0;
    bool settling_ = false;  // an edit was recorded and no edit-mode frame has run since
    std::optional<Held> held_;
    EditorMode mode_ = EditorMode::Edit;
    eng::Ref<eng::SceneObject> selected_;
    EditorView view_;
    EditorLog log_;
    HandleTool tool_ = HandleTool::Move;
    GridSnap snap_;
    std::optional<HandleDrag> drag_;
    eng::Ref<eng::SceneObject> dragged_;
};

}  // namespace editor
