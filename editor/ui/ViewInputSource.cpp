#include "editor/ui/ViewInputSource.h"

namespace editor {

void ViewInputSource::Feed(eng::Input& input) {
    // The window's source turns window coordinates into framebuffer pixels from the bottom;
    // shifting the events first makes it land in the view's pixels instead.
    const eng::Vec2 scale = window_.PixelScale();
    const ViewPlacement& p = placement_;
    const float below = p.framebufferHeight - p.top - p.height;  // framebuffer rows under the view
    for (eng::WindowEvent& e : window_.Events()) {
        if (e.kind != eng::WindowEvent::Kind::MouseMove) continue;
        e.v.x -= p.left / scale.x;
        e.v.y += below / scale.y;
    }
    inner_.Feed(input);
}

}  // namespace editor
