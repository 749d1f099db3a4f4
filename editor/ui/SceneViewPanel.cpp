// The scene view: the game's renderer draws the scene into a texture shown here. The wheel
// zooms, the right or middle button pans, a click picks, dragging the selection moves it, and
// with a tile map selected the paint and erase tools work cell by cell. Colliders and the
// selection's bounds are drawn over the picture.
#include <imgui.h>

#include <cstdint>
#include <optional>

#include "editor/ui/EditorUi.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/Tilemap.h"

namespace editor {

namespace {

constexpr ImU32 kColliderColour = IM_COL32(80, 230, 120, 200);
constexpr ImU32 kBoundsColour = IM_COL32(255, 170, 40, 255);
constexpr ImU32 kCellColour = IM_COL32(255, 255, 255, 200);

struct ViewMap {
    ImVec2 min, size;
    float scale;  // framebuffer pixels per window pixel
    // Window position to view pixels (origin bottom-left) and back.
    eng::Vec2 ToView(ImVec2 p) const { return {(p.x - min.x) * scale, (min.y + size.y - p.y) * scale}; }
    ImVec2 ToWindow(eng::Vec3 px) const { return {min.x + px.x / scale, min.y + size.y - px.y / scale}; }
};

// The twelve edges of a world box, seen through the view; nothing when it is behind the view.
void DrawBox(ImDrawList& draw, const ViewMap& map, const EditorView& view, const eng::Bounds& b, ImU32 colour) {
    const eng::Vec3 lo = b.Min(), hi = b.Max();
    ImVec2 c[8];
    for (int i = 0; i < 8; ++i) {
        const eng::Vec3 p = view.ToPixel({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
        if (p.z < 0) return;
        c[i] = map.ToWindow(p);
    }
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : kEdges) draw.AddLine(c[e[0]], c[e[1]], colour, 1.5f);
}

void DrawOverlays(EditorUi& ui, ImDrawList& draw, const ViewMap& map) {
    EditorModel& m = ui.model;
    const eng::Scene& scene = m.GetScene();
    if (ui.showColliders)
        for (size_t i = 0; i < scene.ObjectCount(); ++i) {
            eng::SceneObject* o = scene.ObjectAt(i);
            if (!o || !o->ActiveInHierarchy()) continue;
            for (eng::Collider* c : o->GetComponents<eng::Collider>())
                if (c->Enabled()) DrawBox(draw, map, m.View(), c->Bounds(), kColliderColour);
            for (eng::Collider2D* c : o->GetComponents<eng::Collider2D>())
                if (c->Enabled()) DrawBox(draw, map, m.View(), c->Bounds(), kColliderColour);
        }
    eng::SceneObject* s = m.Selected();
    if (!ui.showBounds || !s) return;
    // The box around everything the selection's tree draws; a cross where it is when it draws
    // nothing.
    std::optional<eng::Bounds> box;
    auto walk = [&](auto& self, const eng::SceneObject& o) -> void {
        if (!o.ActiveInHierarchy()) return;
        for (eng::Renderer* r : o.GetComponents<eng::Renderer>()) {
            if (!r->Visible()) continue;
            const eng::Bounds b = r->Bounds();
            if (!box) {
                box = b;
            } else {
                box->Encapsulate(b.Min());
                box->Encapsulate(b.Max());
            }
        }
        const eng::Transform& t = o.GetTransform();
        for (size_t i = 0; i < t.ChildCount(); ++i) self(self, t.Child(i)->Owner());
    };
    walk(walk, *s);
    if (box) {
        DrawBox(draw, map, m.View(), *box, kBoundsColour);
        return;
    }
    const eng::Vec3 p = m.View().ToPixel(s->GetTransform().Position());
    const ImVec2 c = map.ToWindow(p);
    draw.AddLine({c.x - 8, c.y}, {c.x + 8, c.y}, kBoundsColour, 2);
    draw.AddLine({c.x, c.y - 8}, {c.x, c.y + 8}, kBoundsColour, 2);
}

// The selected object's tile map, if any.
eng::Tilemap* SelectedTilemap(EditorModel& m) {
    eng::SceneObject* s = m.Selected();
    return s ? s->GetComponent<eng::Tilemap>() : nullptr;
}

void OutlineCell(ImDrawList& draw, const ViewMap& map, const EditorView& view, const eng::Tilemap& tm, eng::Vec3i cell) {
    const eng::Vec3 corners[4] = {tm.CellToWorld(cell), tm.CellToWorld({cell.x + 1, cell.y, 0}),
                                  tm.CellToWorld({cell.x + 1, cell.y + 1, 0}), tm.CellToWorld({cell.x, cell.y + 1, 0})};
    ImVec2 c[4];
    for (int i = 0; i < 4; ++i) c[i] = map.ToWindow(view.ToPixel(corners[i]));
    draw.AddPolyline(c, 4, kCellColour, ImDrawFlags_Closed, 2);
}

void HandleMouse(EditorUi& ui, const ViewMap& map, ImDrawList& draw) {
    EditorModel& m = ui.model;
    ImGuiIO& io = ImGui::GetIO();
    const eng::Vec2 pixel = map.ToView(io.MousePos);
    if (ui.viewHovered && io.MouseWheel != 0) m.View().Zoom(io.MouseWheel, pixel);
    if (ui.viewHovered && (ImGui::IsMouseDragging(ImGuiMouseButton_Right) || ImGui::IsMouseDragging(ImGuiMouseButton_Middle)))
        m.View().Pan({io.MouseDelta.x * map.scale, -io.MouseDelta.y * map.scale});
    if (m.Mode() != EditorMode::Edit) return;

    eng::Tilemap* tm = SelectedTilemap(m);
    const bool painting = tm && ui.tool != SceneTool::Select;
    if (painting && ui.viewHovered)
        if (auto cell = m.CellUnder(*tm, pixel)) OutlineCell(draw, map, m.View(), *tm, *cell);

    if (ui.viewHovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        if (!painting) {
            eng::SceneObject* hit = m.View().Pick(m.GetScene(), pixel);
            m.Select(hit);
            ui.dragging = hit != nullptr;
        } else {
            ui.dragging = true;
        }
        if (ui.dragging) m.BeginGesture();
        ui.lastPixel = pixel;
    }
    if (ui.dragging && ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        if (painting) {
            if (auto cell = m.CellUnder(*tm, pixel))
                ui.tool == SceneTool::Paint ? m.PaintTile(*tm, *cell, ui.brush) : m.EraseTile(*tm, *cell);
        } else if (pixel.x != ui.lastPixel.x || pixel.y != ui.lastPixel.y) {
            m.DragSelection(ui.lastPixel, pixel);
        }
        ui.lastPixel = pixel;
    }
    if (ui.dragging && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        ui.dragging = false;
        m.EndGesture();
    }
}

}  // namespace

void DrawSceneView(EditorUi& ui) {
    const int flags = PlacePanel(Panel::Scene);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 4));
    ImGui::Begin("Scene", nullptr, flags | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar();
    DrawToolbar(ui);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImVec2 avail = ImGui::GetContentRegionAvail();
    if (avail.x < 1) avail.x = 1;
    if (avail.y < 1) avail.y = 1;
    ui.viewMin = {at.x, at.y};
    ui.viewSize = {avail.x, avail.y};
    const ViewMap map{at, avail, ImGui::GetIO().DisplayFramebufferScale.x};
    if (ui.target.Texture()) {
        // The texture's rows start at the bottom.
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(ui.target.Texture())), avail, ImVec2(0, 1),
                     ImVec2(1, 0));
    } else {
        ImGui::Dummy(avail);
    }
    ui.viewHovered = ImGui::IsItemHovered();
    if (ui.model.HasScene()) {
        ImDrawList& draw = *ImGui::GetWindowDrawList();
        draw.PushClipRect(at, {at.x + avail.x, at.y + avail.y}, true);
        DrawOverlays(ui, draw, map);
        HandleMouse(ui, map, draw);
        draw.PopClipRect();
    }
    ImGui::End();
}

}  // namespace editor
