#pragma once
// What the desktop window and the browser page both do to a run before it starts: the renderer
// checked and set up, the platform's sound device and input on the engine, the run's line with
// the picture's size, then the run's own start.
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/input/InputSource.h"

namespace eng {
class Window;
}  // namespace eng
class RunDriver;
class TextOut;

struct PlatformRunDef {
    const char* kind = "window";       // the run's line: "<kind> run: seed N, WxH pixels<detailTail>"
    const char* detailTail = "";       // ", offscreen"
    const char* shaderRefuser = "the GPU";  // who is named when the renderer's shader is refused
    bool packAtStart = false;          // pack the pictures now instead of reading a packed atlas
    // Draw a frame only when it differs from the last one (a screenshot reads every frame back).
    bool skipUnchanged = false;
    std::unique_ptr<eng::AudioDevice> sound;   // none: the null device
    std::unique_ptr<eng::InputSource> input;
};

// Returns 0, or the exit status after one line on `err`.
int StartOnWindow(RunDriver& run, eng::Window& window, PlatformRunDef def, TextOut& out, TextOut& err);
