#pragma once
// What the editor's panels share while they draw: the model, the scene view's picture and the
// choices the designer made in the interface (tool, brush, overlays, open dialogs). Each panel
// draws itself with Dear ImGui and turns clicks into calls of the model.
#include <filesystem>
#include <string>

#include "editor/EditorModel.h"
#include "editor/ui/SceneTarget.h"
#include "engine/math/Vec.h"
#include "engine/render/Tilemap.h"

namespace editor {

// The scene view's tool: the selection's handles (the model's HandleTool says which), or tiles.
enum class SceneTool { Handles, Paint, Erase };

struct EditorUi {
    explicit EditorUi(EditorModel& m) : model(m) {}
    EditorModel& model;
    SceneTarget target;

    // The scene view's place in the window (window pixels, origin top-left) this frame.
    eng::Vec2 viewMin, viewSize;
    bool viewHovered = false;
    SceneTool tool = SceneTool::Handles;
    void UseHandles(HandleTool t) {
        tool = SceneTool::Handles;
        model.SetTool(t);
    }
    eng::Tile brush;
    bool showColliders = true;
    bool showBounds = true;
    // A stroke of painting or erasing is held (a handle's drag is the model's).
    bool dragging = false;
    // Set by a text widget while a key was typed and not yet entered (the field's value then
    // holds the typed text, for the model to keep).
    bool typing = false;

    // The hierarchy's search text, and the object renamed in place (F2) with its text.
    std::string hierarchySearch;
    ObjectPath renaming;
    std::string renameText;
    bool renameFocus = false;
    std::string componentSearch;  // the add-component list's
    void StartRename(eng::SceneObject& o) {
        hierarchySearch.clear();
        renaming = model.PathOf(o);
        renameText = o.Name();
        renameFocus = true;
    }

    // Dialogs.
    std::string pathInput;
    std::filesystem::path pendingOpen;  // to open once the unsaved changes are dealt with
    bool openRequested = false;
    bool saveAsRequested = false;
    bool saveFailed = false;      // shows lastError
    bool closeRequested = false;  // the window's close button with unsaved changes
    bool quit = false;
    std::string lastError;
};

// The fixed layout: hierarchy on the left, inspector on the right, the log under the scene view.
enum class Panel { Hierarchy, Inspector, Scene, Log };
// Places and sizes the next window as that panel; returns the window flags panels share.
int PlacePanel(Panel panel);

void DrawMainMenu(EditorUi& ui);
void DrawToolbar(EditorUi& ui);
void DrawHierarchy(EditorUi& ui);
void DrawInspector(EditorUi& ui);
void DrawSceneView(EditorUi& ui);
void DrawLog(EditorUi& ui);
void DrawDialogs(EditorUi& ui);
// The declared fields of a component, a widget for each (FieldWidgets.cpp).
void DrawFields(EditorUi& ui, eng::Component& component);

}  // namespace editor
