#include "engine/platform/web/BrowserPage.h"

#include <GLFW/glfw3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "engine/platform/CanvasPixels.h"

namespace eng {

namespace {

BrowserInputSource* g_active = nullptr;

}  // namespace

void FitCanvasToPage(Window& window) {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
    const CanvasPixels want = CanvasPixels::For(cssWidth, cssHeight, emscripten_get_device_pixel_ratio());
    if (want.width <= 0) return;
    // The canvas's own size, whatever else may have set it.
    int width = 0, height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
    if (width != want.width || height != want.height) {
        // Straight to the canvas: the windowing port's resize takes a size equal to the
        // screen's for a request of full screen and leaves the canvas as it was.
        emscripten_set_canvas_element_size("#canvas", want.width, want.height);
    }
    const Vec2 pixels{static_cast<float>(want.width), static_cast<float>(want.height)};
    if (window.FramebufferSize() != pixels) window.SetCanvasPixels(pixels);
    window.UpdateScreenSize();
}

double CanvasPixelRatio(const Window& window) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    return cssWidth > 0 ? window.FramebufferSize().x / cssWidth : 1;
}

BrowserInputSource::BrowserInputSource(Window& window) : window_(window), windowRef_(window) {
    touches_.reserve(16);
    g_active = this;
}

BrowserInputSource::~BrowserInputSource() {
    if (g_active == this) g_active = nullptr;
}

BrowserInputSource* BrowserInputSource::Active() { return g_active; }

void BrowserInputSource::Feed(Input& input) {
    window_.Feed(input);
    if (touches_.empty()) return;
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const Vec2 fb = windowRef_.FramebufferSize();
    const float sx = cssWidth > 0 ? fb.x / static_cast<float>(cssWidth) : 1;
    const float sy = cssHeight > 0 ? fb.y / static_cast<float>(cssHeight) : 1;
    for (const PageTouch& t : touches_) input.QueueTouch(t.finger, {t.css.x * sx, fb.y - t.css.y * sy}, t.phase);
    touches_.clear();
}

}  // namespace eng

// Called by the page's script for every changed finger: phase 0 began, 1 moved, 2 ended,
// 3 cancelled; x and y in CSS pixels from the canvas's top-left corner.
extern "C" EMSCRIPTEN_KEEPALIVE void DuelTouch(int finger, int phase, float x, float y) {
    eng::BrowserInputSource* source = eng::BrowserInputSource::Active();
    if (!source || phase < 0 || phase > 3) return;
    static constexpr eng::TouchPhase kPhases[] = {eng::TouchPhase::Began, eng::TouchPhase::Moved,
                                                  eng::TouchPhase::Ended, eng::TouchPhase::Canceled};
    source->QueueTouch({finger, {x, y}, kPhases[phase]});
}
