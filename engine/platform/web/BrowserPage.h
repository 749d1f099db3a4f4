#pragma once
// The browser's side of the window: the canvas sized to the page at the device pixel ratio,
// and the fingers on the touch screen. The page's script captures touch events before the
// GLFW port sees them (which would turn the first finger into a mouse), and hands every
// changed finger to DuelTouch below; a tap then presses a button once, as a finger.
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Window.h"

namespace eng {

// Gives the canvas's drawing buffer the page's size in CSS pixels times the device pixel ratio,
// within CanvasPixels' budget; the engine's screen size follows. Cheap when nothing changed;
// call once a frame.
void FitCanvasToPage(Window& window);
// The canvas's buffer pixels per CSS pixel now.
double CanvasPixelRatio(const Window& window);

// The window's keys and mouse, and the touches the page handed over since the last poll.
// Touch positions arrive in CSS pixels from the canvas's top-left corner and become screen
// pixels (bottom-left origin) here.
class BrowserInputSource : public InputSource {
public:
    explicit BrowserInputSource(Window& window);
    ~BrowserInputSource() override;
    void Feed(Input& input) override;

    struct PageTouch {
        int finger;
        Vec2 css;
        TouchPhase phase;
    };
    // The source that receives the page's touches (one at a time).
    static BrowserInputSource* Active();
    void QueueTouch(const PageTouch& touch) { touches_.push_back(touch); }

private:
    WindowInputSource window_;
    Window& windowRef_;
    std::vector<PageTouch> touches_;
};

}  // namespace eng
