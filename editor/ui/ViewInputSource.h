#pragma once
// The game's input while it plays inside the scene view: the window's keys and mouse, with mouse
// positions moved into the view's own pixels (origin at its bottom-left corner), so the game's
// buttons answer clicks on the picture of them.
#include "engine/platform/Window.h"

namespace editor {

// The scene view in framebuffer pixels: its top-left corner from the window's top-left, its
// size, and the whole framebuffer's height.
struct ViewPlacement {
    float left = 0, top = 0, width = 0, height = 0;
    float framebufferHeight = 0;
};

class ViewInputSource : public eng::InputSource {
public:
    // Both must outlive the input service that owns this source.
    ViewInputSource(eng::Window& window, const ViewPlacement& placement)
        : window_(window), placement_(placement), inner_(window) {}
    void Feed(eng::Input& input) override;

private:
    eng::Window& window_;
    const ViewPlacement& placement_;
    eng::WindowInputSource inner_;
};

}  // namespace editor
