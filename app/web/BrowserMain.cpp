// The duel in a phone's browser: the same run driver as the desktop window, with the frame
// loop handed to the browser (one frame per animation frame, nothing blocks the page; the
// game steps at the run's fixed step from the page's clock, so it plays the same at every
// display rate and draws no more than 60 frames a second), the canvas fitted to the page,
// touches from the page's script, the OpenAL device on Web Audio, and the page told when the
// game has started, when a match runs (wake lock, the back button) and when the hero is hit
// (vibration). The page's script passes the command line from its address (?trace=1 sends
// the trace to the console), calls DuelPageHeld while the game must stand still (the page
// hidden, the phone upright, the player's pause) and DuelLateContent when the content fetched
// after the first frame is there.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/Core/Entity.h"
#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/Player.h"
#include "Scripts/Mgr/SoundMgr.h"
#include "app/CommandLine.h"
#include "app/FrameSource.h"
#include "app/PlatformRun.h"
#include "app/RunDriver.h"
#include "app/RunSetup.h"
#include "app/TextOut.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Signal.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/OpenAlDevice.h"
#include "engine/platform/Window.h"
#include "engine/platform/web/BrowserPage.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace {

// The console's two streams, through the C library (TextOut.h says why).
FileTextOut g_out(stdout), g_err(stderr);

// The page's safe margins in CSS pixels (DuelSafeArea), applied to the canvas's pixels each frame.
eng::Canvas::Insets g_safeCss;

void TellPage(const char* what, int value) {
    // Quoted: the page's script names it, so the script's optimiser must keep the name.
    EM_ASM({ if (Module['duelPage']) Module['duelPage'](UTF8ToString($0), $1); }, what, value);
}

// Frames of the browser's animation-frame callback: the canvas fitted to the page before each
// one, its length from the page's clock (the run driver steps the game by it). The browser
// shows the frame when the callback returns.
class BrowserFrameSource final : public FrameSource {
public:
    explicit BrowserFrameSource(eng::Window& window) : window_(window) {}
    NextFrame Begin() override {
        const double now = emscripten_get_now();
        const double elapsed = lastMs_ > 0 ? (now - lastMs_) / 1000.0 : 0;
        lastMs_ = now;
        eng::FitCanvasToPage(window_);
        const float ratio = static_cast<float>(eng::CanvasPixelRatio(window_));
        eng::Canvas::SetSafeInsets({g_safeCss.left * ratio, g_safeCss.top * ratio, g_safeCss.right * ratio,
                                    g_safeCss.bottom * ratio});
        return {static_cast<float>(elapsed), nullptr, true};
    }
    void Present() override {
        // A page cannot close itself: Escape's quit means nothing here.
        eng::Application::ResetQuit();
        if (!told_) {
            told_ = true;
            TellPage("frame", 1);
        }
    }
    // The next frame counts from itself: the time the game was held does not count.
    void Restart() { lastMs_ = 0; }

private:
    eng::Window& window_;
    double lastMs_ = 0;
    bool told_ = false;
};

struct BrowserRun {
    DuelOptions options;
    RunFiles files;
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<RunDriver> driver;
    std::unique_ptr<BrowserFrameSource> frames;
    eng::Connection watching[2];  // the page told of the match and of hits to the hero
    bool held = false;
};

BrowserRun* g_run = nullptr;

void Frame() {
    BrowserRun& run = *g_run;
    if (run.driver->RunFrame(*run.frames)) return;
    emscripten_cancel_main_loop();
    run.driver->Finish(g_err);
}

void WatchTheMatch(BrowserRun& run) {
    run.watching[0] =
        GameEvents::Current().stateChanged.Connect([](GameState s) { TellPage("playing", s == GameState::Playing ? 1 : 0); });
    run.watching[1] = GameEvents::Current().damaged.Connect([](const Entity& who, int, int) {
        if (who.Owner().Name() == "Hero") TellPage("heroHit", 1);
    });
}

int Start(const std::vector<std::string>& args) {
    ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.ok()) {
        g_err << "duel: " << parsed.error << "\n";
        return 2;
    }
    static BrowserRun run;
    g_run = &run;
    run.options = parsed.options;
    if (int status = OpenRunFiles(run.options, g_err, run.files)) return status;
    eng::WindowDef def;
    def.title = "Duel";
    run.window = eng::Window::Open(def);
    if (!run.window) return 1;
    eng::FitCanvasToPage(*run.window);

    run.driver = std::make_unique<RunDriver>(run.options, run.files);
    eng::Engine& engine = run.driver->GetEngine();
    PlatformRunDef platform;
    platform.kind = "browser";
    platform.shaderRefuser = "the browser";
    // The page carries its pictures as small PNGs and packs them at start: finished pages
    // would weigh megabytes more than the page's budget allows.
    platform.packAtStart = true;
    // A frame that would show what the last one showed (a paused game) is not drawn: the page
    // keeps showing a canvas nothing was drawn on, and the phone's GPU rests.
    platform.skipUnchanged = true;
    // Web Audio starts suspended until the player's first touch, click or key; the page's
    // script resumes it then. Until then voices play into a silent context.
    platform.sound = eng::OpenAlDevice::Create();
    platform.input = std::make_unique<eng::BrowserInputSource>(*run.window);

    // The sounds and the boss phase's pictures come in a package of their own after the first
    // frame (DuelLateContent).
    SoundManager::ExpectClipsLater();
    engine.Get<eng::GlRenderer>().ExpectPicturesLater(true);
    if (int started = StartOnWindow(*run.driver, *run.window, std::move(platform), g_out, g_err)) return started;
    WatchTheMatch(run);
    run.frames = std::make_unique<BrowserFrameSource>(*run.window);
    emscripten_set_main_loop(Frame, 0, false);
    // The page may have been held before the game could hear of it (opened upright).
    TellPage("started", 1);
    return 0;
}

}  // namespace

// Held (1) stops the game where it stands: no frame runs, the game clock stands still; let go
// (0) it goes on from there, without counting the time away. The page's script holds the sound
// itself, and decides when to let go (a tap after the page was hidden or the phone upright).
extern "C" EMSCRIPTEN_KEEPALIVE void DuelPageHeld(int held) {
    if (!g_run || g_run->held == (held != 0)) return;
    g_run->held = held != 0;
    if (g_run->held) {
        emscripten_pause_main_loop();
    } else {
        if (g_run->frames) g_run->frames->Restart();
        emscripten_resume_main_loop();
    }
}

// The late package is in the file system: the game loads its clips and plays from now on what it
// asks for (a sound asked for before was not played; the music asked for starts now), and its
// pictures show from the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void DuelLateContent() {
    if (!g_run || !g_run->driver) return;
    g_run->driver->GetEngine().Get<eng::GlRenderer>().ExpectPicturesLater(false);
    SoundManager::I()->ClipsArrived();
}

// The page's safe area: its margins in CSS pixels (a notch, rounded corners, a home bar), which
// the interface's canvases that fit the safe area keep clear of.
extern "C" EMSCRIPTEN_KEEPALIVE void DuelSafeArea(float left, float top, float right, float bottom) {
    g_safeCss = {left, top, right, bottom};
}

// The screen rectangle of the named scene object's interface element, as JSON in CSS pixels
// from the canvas's top-left corner ({"x":..,"y":..,"w":..,"h":..}), or "null". A read-only
// view for the page's tests; nothing the player sees depends on it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* DuelScreenRect(const char* name) {
    static char json[128];
    std::snprintf(json, sizeof json, "null");
    if (!g_run || !g_run->driver || !name) return json;
    eng::SceneObject* object = g_run->driver->GetEngine().GetScene().FindObject(name);
    const eng::UiRect* rect = object ? object->GetComponent<eng::UiRect>() : nullptr;
    if (!rect) return json;
    const eng::Rect r = rect->ScreenRect();
    const float ratio = static_cast<float>(eng::CanvasPixelRatio(*g_run->window));
    const float screenHeight = eng::Camera::ScreenSize().y;
    std::snprintf(json, sizeof json, "{\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f,\"active\":%s}", r.x / ratio,
                  (screenHeight - r.y - r.height) / ratio, r.width / ratio, r.height / ratio,
                  object->ActiveInHierarchy() ? "true" : "false");
    return json;
}

int main(int argc, char** argv) {
    const int status = Start(std::vector<std::string>(argv + 1, argv + argc));
    if (status != 0) std::fprintf(stderr, "duel: the game could not start (status %d)\n", status);
    return status;
}
