/*
 * Keeps one scene as text and rebuilds a fresh engine from that text for opening, play, stop, undo
 * and redo. Load is the common path: it drops the old engine, makes the next, fills it and finds
 * the selection again by path. Edit runs a change on the live scene, then Commit writes the scene
 * out and pushes the former bytes as an undo step. Settle later folds in what the next edit-mode
 * frame changed. Steps are recorded only in edit mode and outside a gesture.
 */
#include "editor/EditorModel.h"


#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneJson.h"

namespace editor {

EditorModel::EditorModel(SceneFormat format, Hooks hooks) : format_(std::move(format)), hooks_(std::move(hooks)) {}

EditorModel::~EditorModel() { DropEngine(); }

// --- the document ---

bool EditorModel::Open(const std::filesystem::path& file, std::string* error) {
    // A folder, a pipe or a huge file is refused before it is read.
    std::string text, reason;
    if (!eng::ReadSceneFileText(file, &text, &reason)) {
        const std::string why = file.string() + ": " + reason;
        if (error) *error = why;
        eng::Log::Error("editor: " + why);
        return false;
    }
    return OpenBytes(std::move(text), file, error);
}

bool EditorModel::OpenBytes(std::string bytes, const std::filesystem::path& file, std::string* error) {
    // Stop comes before the copy below, so a failed open goes back to the edited scene and not to
    // the run.
    if (mode_ != EditorMode::Edit) Stop();
    const std::string previous = bytes_;
    const bool hadScene = HasScene(), wasTemplate = template_;
    // Set before Load, since both Load and SceneBytes choose the scene or template format by it.
    template_ = IsTemplateFile(file);
    std::string why;
    if (!Load(bytes, file.filename().string(), true, &why)) {
        if (error) *error = why;
        eng::Log::Error("editor: " + why);
        // Back to the scene that was open (it loaded before, so it loads again).
        template_ = wasTemplate;
        if (hadScene) Load(previous, file_.filename().string(), true, nullptr);
        return false;
    }
    file_ = file;
    // A file that a save would write differently counts as changed from the start.
    bytes_ = SceneBytes();
    // Empty bytes mean the scene could not be written; the text as read then stands in, and the
    // file counts as unchanged.
    if (bytes_.empty()) bytes_ = bytes;
    savedBytes_ = std::move(bytes);
    undo_.clear();
    redo_.clear();
    gesture_ = 0;
    undoSelection_.reset();
    settling_ = true;
    held_.reset();
    // Load reselects by path, which in another file would point at an unrelated object.
    selected_.Reset();
    view_.FrameScene(GetScene());
    return true;
}

bool IsTemplateFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const std::string_view suffix = ".template.json";
    // The comparison is case-sensitive, and a name that is only the suffix does not count as a
    // template.
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string EditorModel::SceneBytes() const {
    return (template_ ? format_.saveTemplate : format_.save)(engine_->GetScene());
}

std::string EditorModel::Title() const {
    std::string name = file_.empty() ? "untitled" : file_.filename().string();
    return name + (Dirty() ? "*" : "") + " - Duel Editor";
}

bool EditorModel::Save(std::string* error) { return Write(file_, error); }

bool EditorModel::SaveAs(const std::filesystem::path& file, std::string* error) { return Write(file, error); }

bool EditorModel::Write(const std::filesystem::path& file, std::string* error) {
    if (!HasScene()) return false;
    // Enters a value still being typed before the bytes are chosen, so the file includes it.
    CommitHeld();
    // While playing, what is saved is the edited scene, never the run.
    const std::string& bytes = mode_ == EditorMode::Edit ? bytes_ : playBytes_;
    std::string why;
    if (file.empty()) {
        why = "no file to save to";
    } else if (!format_.write(file, bytes, why)) {
        if (why.empty()) why = "cannot write " + file.string();
    } else {
        file_ = file;
        savedBytes_ = bytes;
        eng::Log::Info("editor: saved " + file.string());
        return true;
    }
    if (error) *error = why;
    eng::Log::Error("editor: save failed: " + why);
    return false;
}

// --- engines ---

bool EditorModel::Load(const std::string& bytes, const std::string& fileName, bool editMode, std::string* error) {
    // Taken before the engine goes, because the selected object goes with it. The path {1, 0}
    // means the first child of the second root.
    const ObjectPath selection = Selected() ? PathOf(*Selected()) : ObjectPath{};
    DropEngine();
    // A new engine starts its own clocks at zero and is not quitting.
    engine_ = std::make_unique<eng::Engine>();
    // The log and the hook are connected before the scene loads, so lines logged during the load
    // are caught.
    log_.ListenToCurrentEngine();
    GetScene().SetEditMode(editMode);
    if (hooks_.engineMade) hooks_.engineMade(*engine_);
    std::string why;
    if (!(template_ ? format_.loadTemplate : format_.load)(GetScene(), bytes, fileName, why)) {
        if (error) *error = why.empty() ? "the scene did not load" : why;
        // A failed load leaves no engine at all, so a caller that wants a scene has to load other
        // bytes.
        DropEngine();
        return false;
    }
    selected_ = Resolve(selection);
    return true;
}

void EditorModel::DropEngine() {
    if (!engine_) return;
    if (hooks_.engineGoing) hooks_.engineGoing(*engine_);
    engine_.reset();
    selected_.Reset();
}

void EditorModel::Frame(float dt) {
    if (!HasScene()) return;
    if (mode_ == EditorMode::Paused) {
        // Standing still but drawn: only what runs in edit mode takes its (empty) step.
        GetScene().SetEditMode(true);
        engine_->Frame(0);
        GetScene().SetEditMode(false);
        return;
    }
    engine_->Frame(dt);
    if (mode_ == EditorMode::Edit) Settle();
    // The game's own quit (Escape) ends the run, not the editor.
    if (mode_ != EditorMode::Edit && eng::Application::QuitRequested()) Stop();
}

bool EditorModel::Play() {
    if (!HasScene() || mode_ != EditorMode::Edit) return false;
    // Both calls can record into bytes_, so they come before the copy that play starts from and
    // Stop restores.
    CommitHeld();
    EndGesture();
    playBytes_ = bytes_;
    std::string why;
    if (!Load(playBytes_, Name(), false, &why)) {
        eng::Log::Error("editor: cannot play: " + why);
        // The failed load dropped the engine; the same bytes are loaded again for editing, and the
        // mode never left Edit.
        Load(playBytes_, Name(), true, nullptr);
        return false;
    }
    mode_ = EditorMode::Playing;
    return true;
}

void EditorModel::Pause() {
    if (mode_ == EditorMode::Playing) mode_ = EditorMode::Paused;
}

void EditorModel::Resume() {
    if (mode_ == EditorMode::Paused) mode_ = EditorMode::Playing;
}

void EditorModel::StepFrame(float dt) {
    if (mode_ != EditorMode::Paused) return;
    engine_->Frame(dt);
}

void EditorModel::Stop() {
    if (mode_ == EditorMode::Edit) return;
    mode_ = EditorMode::Edit;
    Load(playBytes_, Name(), true, nullptr);
    // Commit and Travel refuse to work outside edit mode, so the undo and redo steps still fit
    // these bytes.
    bytes_ = playBytes_;
}

// --- undo ---

bool EditorModel::Edit(const std::function<bool()>& edit) {
    if (!HasScene() || mode_ != EditorMode::Edit) return false;
    // Noted before the edit runs, as the edit may change the selection. A value already there is
    // kept, so a gesture remembers the selection from before its first edit.
    if (!undoSelection_) undoSelection_ = Selected() ? PathOf(*Selected()) : ObjectPath{};
    if (!edit()) {
        // Within a gesture an earlier edit may still need the noted selection.
        if (gesture_ == 0) undoSelection_.reset();
        return false;
    }
    Commit();
    return true;
}

bool EditorModel::Commit() {
    if (!HasScene() || mode_ != EditorMode::Edit || gesture_ > 0) return false;
    std::string now = SceneBytes();
    if (now.empty() || now == bytes_) return false;  // empty: it could not be written (logged)
    // bytes_ still holds the scene from before the edit; it is moved into the step and filled
    // again below.
    undo_.push_back({std::move(bytes_), undoSelection_.value_or(Selected() ? PathOf(*Selected()) : ObjectPath{})});
    undoSelection_.reset();
    redo_.clear();
    bytes_ = std::move(now);
    settling_ = true;
    return true;
}

// If an edit turned A into B and the next frame makes it C, bytes_ becomes C while the undo step
// keeps A, so one undo takes back both. During a gesture the flag stays set and this waits.
void EditorModel::Settle() {
    if (!settling_ || gesture_ > 0) return;
    settling_ = false;
    std::string now = SceneBytes();
    if (!now.empty()) bytes_ = std::move(now);
}

bool EditorModel::EditValue(const std::function<bool()>& edit) {
    if (!HasScene()) return false;
    // While playing the run takes the value; Stop goes back to the bytes from before play.
    if (mode_ != EditorMode::Edit) return edit();
    return Edit(edit);
}

void EditorModel::BeginGesture() { ++gesture_; }

void EditorModel::EndGesture() {
    if (gesture_ == 0) return;
    // Gestures nest: after two begins, the first end goes from 2 to 1 and records nothing, the
    // second reaches 0 and commits.
    if (--gesture_ == 0) Commit();
}

bool EditorModel::Undo() { return Travel(undo_, redo_); }

bool EditorModel::Redo() { return Travel(redo_, undo_); }

bool EditorModel::Travel(std::vector<Step>& from, std::vector<Step>& to) {
    if (mode_ != EditorMode::Edit) return false;
    CommitHeld();
    // A gesture still held is finished first, so it is the step taken back.
    if (gesture_ > 0) {
        // Closes every nested level at once; the EndGesture calls that come later find 0 and do
        // nothing.
        gesture_ = 0;
        Commit();
    }
    if (from.empty()) return false;
    Step target = std::move(from.back());
    from.pop_back();
    ObjectPath selection = Selected() ? PathOf(*Selected()) : ObjectPath{};
    if (!Load(target.bytes, Name(), true, nullptr)) return false;
    // Load has already tried to keep the present selection; the step's own replaces it only when
    // its path still leads to an object.
    if (!target.selection.empty())
        if (eng::SceneObject* o = Resolve(target.selection)) selected_ = o;
    // Load leaves bytes_ alone, so it is still the scene being left, and goes to the opposite
    // stack.
    to.push_back({std::move(bytes_), std::move(selection)});
    bytes_ = std::move(target.bytes);
    return true;
}

}  // namespace editor
