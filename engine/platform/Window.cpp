/*
 * Opens a GLFW window with an OpenGL ES 2.0 context and turns what happens in it into queued
 * events for the engine. Open creates the window, hands GLFW the Window's address as the user
 * pointer and then installs the callbacks, which reach the queue through that pointer. PollEvents
 * and WaitEvents let GLFW run those callbacks; WindowInputSource::Feed later converts the queued
 * events and empties the queue. A null handle means closed, and the methods that need the window
 * test for it before calling GLFW.
 */
#include "engine/platform/Window.h"

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/LeakCheck.h"
#include "engine/render/Camera.h"

namespace eng {

namespace {

// GLFW reports failures through a callback; the last one is kept so that a failed open can
// say why in one line, and later ones go to the log.
std::string g_lastError;
// True while Open tries to start GLFW and create the window. A failure then is only kept, since
// the second context API may still succeed; Open logs the last one if nothing works.
bool g_opening = false;

void OnGlfwError(int code, const char* text) {
    // Copied, because GLFW may free its text once the callback returns.
    g_lastError = text ? text : "unknown error";
    if (!g_opening) Log::Warning("window: GLFW error " + std::to_string(code) + ": " + g_lastError);
}

// The Window is made on the heap and cannot be copied, so the address given to GLFW holds while
// the window lives. The user pointer must be set before a callback can run.
Window& Of(GLFWwindow* w) { return *static_cast<Window*>(glfwGetWindowUserPointer(w)); }

void OnKey(GLFWwindow* w, int key, int, int action, int) {
    // A held key gives one press and one release; the system's typing repeats in between are
    // dropped.
    if (action == GLFW_REPEAT) return;
    KeyCode k = KeyFromGlfw(key);
    if (k == KeyCode::None) return;
    WindowEvent e;
    e.kind = WindowEvent::Kind::Key;
    e.key = k;
    e.down = action == GLFW_PRESS;
    Of(w).Events().push_back(e);
}

void OnMouseButton(GLFWwindow* w, int button, int action, int) {
    // GLFW numbers left, right and middle 0, 1 and 2; the extra buttons of a mouse are dropped.
    if (button < 0 || button > 2) return;
    WindowEvent e;
    e.kind = WindowEvent::Kind::MouseButton;
    e.button = button;
    e.down = action == GLFW_PRESS;
    Of(w).Events().push_back(e);
}

void OnCursor(GLFWwindow* w, double x, double y) {
    WindowEvent e;
    e.kind = WindowEvent::Kind::MouseMove;
    e.v = {static_cast<float>(x), static_cast<float>(y)};
    Of(w).Events().push_back(e);
}

// Only the vertical wheel is passed on; sideways scrolling is dropped.
void OnScroll(GLFWwindow* w, double, double dy) {
    WindowEvent e;
    e.kind = WindowEvent::Kind::Scroll;
    e.v = {0, static_cast<float>(dy)};
    Of(w).Events().push_back(e);
}

GLFWwindow* Create(const WindowDef& def, int creationApi) {
    // Hints stay set inside GLFW from one creation to the next, so each try starts from the
    // defaults and differs only in the context API.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, creationApi);
    glfwWindowHint(GLFW_RESIZABLE, def.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, def.visible ? GLFW_TRUE : GLFW_FALSE);
#ifdef GLFW_SCALE_TO_MONITOR  // newer than the browser's GLFW port, which sizes the canvas itself
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
#endif
    // GLFW asks for a depth and a stencil buffer unless told otherwise. With zero bits wanted,
    // drawing into the window must rely on draw order instead of a depth test.
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    return glfwCreateWindow(def.width, def.height, def.title.c_str(), nullptr, nullptr);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowDef& def) {
    // Read by the driver when the display is first opened, so before GLFW opens it.
    if (def.softwareRendererThreads > 0) setenv("LP_NUM_THREADS", std::to_string(def.softwareRendererThreads).c_str(), 0);
    // GLFW takes an error callback before it is initialised; set any later, the reason for a
    // failed glfwInit would be lost.
    glfwSetErrorCallback(OnGlfwError);
    g_lastError.clear();
    g_opening = true;
    if (!glfwInit()) {
        g_opening = false;
        Log::Error("window: no display (" + g_lastError + ")");
        return nullptr;
    }
    // The platform's own context API first (GLX on X11), then EGL: Mesa offers both.
    GLFWwindow* handle = Create(def, GLFW_NATIVE_CONTEXT_API);
    if (!handle) handle = Create(def, GLFW_EGL_CONTEXT_API);
    g_opening = false;
    if (!handle) {
        Log::Error("window: no OpenGL ES 2.0 context (" + g_lastError + ")");
        // Undoes the glfwInit above, as no Window exists whose Close would do it.
        glfwTerminate();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->handle_ = handle;
    w->events_.reserve(64);
    glfwSetWindowUserPointer(handle, w.get());
    glfwMakeContextCurrent(handle);
    // The swap interval belongs to the current context, so this must follow
    // glfwMakeContextCurrent. An interval of 1 makes SwapBuffers wait for the screen's refresh.
    glfwSwapInterval(def.vsync ? 1 : 0);
    glfwSetKeyCallback(handle, OnKey);
    glfwSetMouseButtonCallback(handle, OnMouseButton);
    glfwSetCursorPosCallback(handle, OnCursor);
    glfwSetScrollCallback(handle, OnScroll);
    glfwSetWindowRefreshCallback(handle, [](GLFWwindow* h) {
        if (auto* self = static_cast<Window*>(glfwGetWindowUserPointer(h))) self->redrawRequested_ = true;
    });
    w->UpdateScreenSize();
    return w;
}

Window::~Window() { Close(); }

void Window::Close() {
    // Makes a second Close, or the destructor after an explicit Close, do nothing, so
    // glfwTerminate runs once for each opened window.
    if (!handle_) return;
    KeepSharedLibrariesLoaded();  // the GL driver, before closing unloads it
    glfwDestroyWindow(handle_);
    handle_ = nullptr;
    glfwTerminate();
}

// Reads and clears the flag in one step; several refresh requests between two calls count as one.
bool Window::TakeRedrawRequest() { return std::exchange(redrawRequested_, false); }

void Window::PollEvents() {
    if (handle_) glfwPollEvents();
}

void Window::WaitEvents(double seconds) {
    // A wait of zero or less returns without handling events; PollEvents is the call for that.
    if (handle_ && seconds > 0) glfwWaitEventsTimeout(seconds);
}

int Window::RefreshRate() const {
    // GLFW names a monitor only for a full-screen window. Any other window gets the primary
    // monitor's rate, whichever screen it lies on.
    GLFWmonitor* monitor = handle_ ? glfwGetWindowMonitor(handle_) : nullptr;
    if (!monitor) monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return mode ? mode->refreshRate : 0;
}

bool Window::Unseen() const {
    return !handle_ || glfwGetWindowAttrib(handle_, GLFW_ICONIFIED) || !glfwGetWindowAttrib(handle_, GLFW_VISIBLE);
}

// A closed window counts as asked to close, so a loop that tests this ends.
bool Window::CloseRequested() const { return !handle_ || glfwWindowShouldClose(handle_); }

void Window::KeepOpen() {
    if (handle_) glfwSetWindowShouldClose(handle_, GLFW_FALSE);
}

void Window::SetTitle(const std::string& title) {
    if (handle_) glfwSetWindowTitle(handle_, title.c_str());
}

void Window::SwapBuffers() {
    if (handle_) glfwSwapBuffers(handle_);
}

Vec2 Window::Size() const {
    if (canvasPixels_.x > 0) return canvasPixels_;
    int w = 0, h = 0;
    if (handle_) glfwGetWindowSize(handle_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::FramebufferSize() const {
    if (canvasPixels_.x > 0) return canvasPixels_;
    int w = 0, h = 0;
    if (handle_) glfwGetFramebufferSize(handle_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::PixelScale() const {
    Vec2 s = Size(), fb = FramebufferSize();
    // A window without a size, such as a closed one, gets a scale of 1 instead of a division by
    // zero.
    if (s.x <= 0 || s.y <= 0) return {1, 1};
    return {fb.x / s.x, fb.y / s.y};
}

bool Window::UpdateScreenSize() const {
    // The screen size is the running engine's: a window opened before its engine gives it at
    // the first frame.
    if (!Engine::Exists()) return false;
    Vec2 fb = FramebufferSize();
    if (fb.x <= 0 || fb.y <= 0) return false;
    Camera::SetScreenSize(fb);
    return true;
}

void WindowInputSource::Feed(Input& input) {
    auto& events = window_.Events();
    if (events.empty()) return;
    // Scale and height are read once for the whole batch. With a 1280 x 720 window on a 2560 x
    // 1440 framebuffer the scale is 2, and a cursor at (100, 50) becomes (200, 1440 - 100) = (200,
    // 1340).
    const Vec2 scale = window_.PixelScale();
    const float height = window_.FramebufferSize().y;
    for (const WindowEvent& e : events) {
        switch (e.kind) {
            case WindowEvent::Kind::Key: input.QueueKey(e.key, e.down); break;
            case WindowEvent::Kind::MouseButton: input.QueueMouseButton(e.button, e.down); break;
            case WindowEvent::Kind::MouseMove:
                // Window coordinates grow downwards; the engine's screen grows upwards.
                input.QueueMousePosition({e.v.x * scale.x, height - e.v.y * scale.y});
                break;
            case WindowEvent::Kind::Scroll: input.QueueScroll(e.v.y); break;
        }
    }
    events.clear();  // keeps its capacity
}

// The three ranges rely on KeyCode listing A to Z and Digit0 to Digit9 without gaps, in GLFW's
// order: GLFW_KEY_C lies 2 past GLFW_KEY_A, so it becomes the value 2 past KeyCode::A. Keypad
// digits give the same codes as the top row, so the engine cannot tell them apart.
KeyCode KeyFromGlfw(int k) {
    if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - GLFW_KEY_A));
    if (k >= GLFW_KEY_0 && k <= GLFW_KEY_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (k - GLFW_KEY_0));
    if (k >= GLFW_KEY_KP_0 && k <= GLFW_KEY_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (k - GLFW_KEY_KP_0));
    switch (k) {
        case GLFW_KEY_SPACE: return KeyCode::Space;
        case GLFW_KEY_ESCAPE: return KeyCode::Escape;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return KeyCode::Return;
        case GLFW_KEY_TAB: return KeyCode::Tab;
        case GLFW_KEY_BACKSPACE: return KeyCode::Backspace;
        case GLFW_KEY_LEFT_SHIFT: return KeyCode::LeftShift;
        case GLFW_KEY_RIGHT_SHIFT: return KeyCode::RightShift;
        case GLFW_KEY_LEFT_CONTROL: return KeyCode::LeftControl;
        case GLFW_KEY_RIGHT_CONTROL: return KeyCode::RightControl;
        case GLFW_KEY_LEFT_ALT: return KeyCode::LeftAlt;
        case GLFW_KEY_RIGHT_ALT: return KeyCode::RightAlt;
        case GLFW_KEY_UP: return KeyCode::UpArrow;
        case GLFW_KEY_DOWN: return KeyCode::DownArrow;
        case GLFW_KEY_LEFT: return KeyCode::LeftArrow;
        case GLFW_KEY_RIGHT: return KeyCode::RightArrow;
        default: return KeyCode::None;
    }
}

}  // namespace eng
