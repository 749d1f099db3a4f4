// The scene view: the game's renderer draws the scene into a texture shown here. The wheel
// zooms, the right or middle button pans, a click picks (interface elements by their screen
// rectangles), the selection's handles move, turn and scale it on the grid (W, E, R choose;
// Shift drags off the grid; F frames the selection), and with a tile map selected the paint
// and erase tools work cell by cell. Colliders and the selection's bounds are drawn over the
// picture.
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cmath>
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
    const std::optional<eng::Bounds> box = DrawnBounds(*s);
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

constexpr ImU32 kAxisX = IM_COL32(235, 70, 60, 255);
constexpr ImU32 kAxisY = IM_COL32(90, 210, 80, 255);
constexpr ImU32 kFree = IM_COL32(250, 220, 70, 255);
constexpr ImU32 kHot = IM_COL32(255, 255, 255, 255);

// The selection's handles for the model's tool; the one under the pointer (or held) is white.
void DrawHandles(EditorUi& ui, ImDrawList& draw, const ViewMap& map, Handle hot) {
    const std::optional<HandleLayout> layout = ui.model.Handles();
    if (!layout) return;
    const ImVec2 o = map.ToWindow({layout->origin.x, layout->origin.y, 0});
    const float unit = 1 / map.scale;  // view pixels to window pixels
    auto colour = [&](Handle h, ImU32 normal) { return h == hot ? kHot : normal; };
    auto arm = [&](eng::Vec2 end, Handle h, ImU32 c, bool box) {
        const ImVec2 e = map.ToWindow({end.x, end.y, 0});
        draw.AddLine(o, e, colour(h, c), 3);
        if (box) {
            draw.AddRectFilled({e.x - 5, e.y - 5}, {e.x + 5, e.y + 5}, colour(h, c));
            return;
        }
        // An arrow head pointing along the arm.
        const float dx = e.x - o.x, dy = e.y - o.y, len = std::sqrt(dx * dx + dy * dy);
        if (len < 1) return;
        const ImVec2 d{dx / len, dy / len}, n{-d.y, d.x};
        draw.AddTriangleFilled({e.x + d.x * 12, e.y + d.y * 12}, {e.x + n.x * 6, e.y + n.y * 6},
                               {e.x - n.x * 6, e.y - n.y * 6}, colour(h, c));
    };
    const float half = HandleLayout::kFreeHalf * unit;
    switch (ui.model.Tool()) {
        case HandleTool::Move:
        case HandleTool::Scale: {
            const bool scale = ui.model.Tool() == HandleTool::Scale;
            if (layout->xDir) arm(layout->XEnd(), scale ? Handle::ScaleX : Handle::MoveX, kAxisX, scale);
            if (layout->yDir) arm(layout->YEnd(), scale ? Handle::ScaleY : Handle::MoveY, kAxisY, scale);
            const Handle centre = scale ? Handle::ScaleAll : Handle::MoveFree;
            draw.AddRectFilled({o.x - half, o.y - half}, {o.x + half, o.y + half}, (colour(centre, kFree) & 0x00ffffff) | 0x90000000);
            draw.AddRect({o.x - half, o.y - half}, {o.x + half, o.y + half}, colour(centre, kFree), 0, 0, 2);
            break;
        }
        case HandleTool::Rotate:
            draw.AddCircle(o, HandleLayout::kRing * unit, colour(Handle::Rotate, kFree), 48, 3);
            break;
    }
}

void HandleMouse(EditorUi& ui, const ViewMap& map, ImDrawList& draw) {
    EditorModel& m = ui.model;
    ImGuiIO& io = ImGui::GetIO();
    const eng::Vec2 pixel = map.ToView(io.MousePos);
    if (ui.viewHovered && io.MouseWheel != 0) m.View().Zoom(io.MouseWheel, pixel);
    if (ui.viewHovered && (ImGui::IsMouseDragging(ImGuiMouseButton_Right) || ImGui::IsMouseDragging(ImGuiMouseButton_Middle)))
        m.View().Pan({io.MouseDelta.x * map.scale, -io.MouseDelta.y * map.scale});
    if (m.Mode() != EditorMode::Edit) return;
    if (!io.WantTextInput) {
        if (ImGui::IsKeyPressed(GLFW_KEY_F)) m.FrameSelection();
        if (!io.KeyCtrl) {
            if (ImGui::IsKeyPressed(GLFW_KEY_W)) ui.UseHandles(HandleTool::Move);
            if (ImGui::IsKeyPressed(GLFW_KEY_E)) ui.UseHandles(HandleTool::Rotate);
            if (ImGui::IsKeyPressed(GLFW_KEY_R)) ui.UseHandles(HandleTool::Scale);
        }
    }

    eng::Tilemap* tm = SelectedTilemap(m);
    const bool painting = tm && ui.tool != SceneTool::Handles;
    if (painting) {
        if (ui.viewHovered)
            if (auto cell = m.CellUnder(*tm, pixel)) OutlineCell(draw, map, m.View(), *tm, *cell);
        if (ui.viewHovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            ui.dragging = true;
            m.BeginGesture();
        }
        if (ui.dragging && ImGui::IsMouseDown(ImGuiMouseButton_Left))
            if (auto cell = m.CellUnder(*tm, pixel))
                ui.tool == SceneTool::Paint ? m.PaintTile(*tm, *cell, ui.brush) : m.EraseTile(*tm, *cell);
        if (ui.dragging && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
            ui.dragging = false;
            m.EndGesture();
        }
        return;
    }

    // A handle under the pointer is grabbed; elsewhere a click picks, and the picked object's
    // body drags it freely in the plane facing the view.
    const Handle hot = m.Dragging() ? Handle::None : m.HandleUnder(pixel);
    DrawHandles(ui, draw, map, ui.viewHovered ? hot : Handle::None);
    if (ui.viewHovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        if (hot != Handle::None) {
            m.GrabHandle(hot, pixel);
        } else {
            eng::SceneObject* hit = m.View().Pick(m.GetScene(), pixel);
            m.Select(hit);
            if (hit) m.GrabHandle(Handle::MoveFree, pixel);
        }
    }
    // Shift held lets the drag off the grid.
    if (m.Dragging() && ImGui::IsMouseDown(ImGuiMouseButton_Left)) m.DragHandle(pixel, !io.KeyShift);
    if (m.Dragging() && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) m.ReleaseHandle();
}

}  // namespace

void DrawSceneView(EditorUi& ui) {
    const int flags = PlacePanel(ui, Panel::Scene);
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
