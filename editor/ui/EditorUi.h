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

// The panels' sizes in window pixels; the designer drags their edges.
struct PanelSizes {
    float left = 260;       // the hierarchy's width
    float right = 360;      // the inspector's width
    float bottom = 170;     // the log's and the content list's height
    float logShare = 0.45f; // of the width under the hierarchy and the scene view, the log's
};

struct EditorUi {
    explicit EditorUi(EditorModel& m) : model(m) {}
    EditorModel& model;
    SceneTarget target;
    PanelSizes panels;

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
    std::string contentSearch;    // the content list's, and a content picker's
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

    // Opens a file, asking first what to do with unsaved changes.
    void OpenAsking(const std::filesystem::path& file) {
        if (model.Dirty()) {
            pendingOpen = file;
            closeRequested = true;
        } else if (!model.Open(file, &lastError)) {
            saveFailed = true;
        }
    }
};

// The layout: hierarchy on the left, inspector on the right, the log and the content list
// under the hierarchy and the scene view.
enum class Panel { Hierarchy, Inspector, Scene, Log, Content };
// Places and sizes the next window as that panel; returns the window flags panels share.
int PlacePanel(EditorUi& ui, Panel panel);
// After Begin: keeps the size the designer dragged the panel to.
void KeepPanelSize(EditorUi& ui, Panel panel);

void DrawMainMenu(EditorUi& ui);
void DrawToolbar(EditorUi& ui);
void DrawHierarchy(EditorUi& ui);
void DrawInspector(EditorUi& ui);
void DrawSceneView(EditorUi& ui);
void DrawLog(EditorUi& ui);
void DrawContent(EditorUi& ui);
void DrawDialogs(EditorUi& ui);
// The declared fields of a component, a widget for each (FieldWidgets.cpp).
void DrawFields(EditorUi& ui, eng::Component& component);

}  // namespace editor
