#pragma once
// The desktop window: a GLFW window with an OpenGL ES 2.0 context (the WebGL 1 feature set, so
// the renderer also serves the browser), its events, and the input source that feeds them to
// the engine. One window at a time; the GL context stays current on the opening thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vec.h"

struct GLFWwindow;

namespace eng {

// What a run in a window (the game's, the editor's) returns when no window could be opened;
// nothing ran.
constexpr int kNoWindow = -1;

struct WindowDef {
    std::string title = "Duel";
    int width = 1280;   // screen coordinates (pixels on most screens)
    int height = 720;
    bool resizable = true;
    bool visible = true;  // false: an offscreen window (screenshots under a virtual display)
    bool vsync = true;
    // Threads Mesa's software renderer (llvmpipe, where there is no GPU) draws with; 0 leaves
    // its default of one a core. A duel frame needs about two cores' worth at 60 frames a
    // second: one thread misses the pace, and each further one only adds the cost of handing
    // it tiles. A value the user set in LP_NUM_THREADS wins. The pictures are the same.
    int softwareRendererThreads = 2;
};

// What happened in the window since the input source last drained it. Positions are window
// coordinates as GLFW reports them (origin top-left); the source converts them.
struct WindowEvent {
    enum class Kind : unsigned char { Key, MouseButton, MouseMove, Scroll } kind = Kind::Key;
    KeyCode key = KeyCode::None;
    int button = 0;
    bool down = false;
    Vec2 v;
};

class Window {
public:
    // Opens the window and makes its context current. Empty (and one log line saying why) when
    // there is no display or no OpenGL ES 2.0.
    static std::unique_ptr<Window> Open(const WindowDef& def = {});
    ~Window();  // closes it
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Destroys the window and ends GLFW; safe to call twice.
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    // Handles pending window events (input is queued for the input source).
    void PollEvents();
    // Waits up to `seconds` for events (one wakes it at once), then handles them.
    void WaitEvents(double seconds);
    // The refresh rate of the screen, in Hz; 0 when it cannot be known.
    int RefreshRate() const;
    // Minimised or hidden: nothing drawn into it is seen.
    bool Unseen() const;
    // The user asked to close it (close button, window manager).
    bool CloseRequested() const;
    // Takes back a close request (the user is asked first, and may say no).
    void KeepOpen();
    void SetTitle(const std::string& title);
    void SwapBuffers();
    // Whether the system asked for the picture again since the last call (the window was
    // uncovered or resized): what it showed may be lost, so the next frame must be drawn.
    bool TakeRedrawRequest();

    // Size in screen coordinates and in framebuffer pixels (larger on high-DPI screens).
    Vec2 Size() const;
    Vec2 FramebufferSize() const;
    // A page sizes its canvas's drawing buffer itself (the browser's windowing port takes a size
    // equal to the screen's for a request of full screen, and does not resize): from then on
    // both sizes above read these pixels.
    void SetCanvasPixels(Vec2 pixels) { canvasPixels_ = pixels; }
    // Framebuffer pixels per screen coordinate, per axis.
    Vec2 PixelScale() const;
    // Sets the engine's screen size (Camera::SetScreenSize) to the framebuffer size; a
    // minimised window keeps the last one. Returns whether there is anything to draw into
    // (false with no engine running: nothing is set).
    bool UpdateScreenSize() const;

    // The queued events, drained by the input source at the engine's input poll.
    std::vector<WindowEvent>& Events() { return events_; }

    GLFWwindow* Handle() const { return handle_; }

private:
    Window() = default;
    GLFWwindow* handle_ = nullptr;
    std::vector<WindowEvent> events_;
    bool redrawRequested_ = false;
    Vec2 canvasPixels_;
};

// The engine's input from the window: keys, mouse buttons, position and wheel. Mouse positions
// become framebuffer pixels with the origin at the bottom-left corner, as the engine's screen
// is. The window must outlive the input service that owns this source.
class WindowInputSource : public InputSource {
public:
    explicit WindowInputSource(Window& window) : window_(window) {}
    void Feed(Input& input) override;

private:
    Window& window_;
};

// The engine key for a GLFW key code, or KeyCode::None for keys the engine does not name.
KeyCode KeyFromGlfw(int glfwKey);

}  // namespace eng
