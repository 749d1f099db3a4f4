/*
 * Runs the editor in one desktop window and returns its exit status. Hooks handed to the model fit
 * out an engine when it is made, with a view camera, sound and input. The loop polls events, lets
 * the panels draw and change the shared EditorUi, renders the scene into the view's picture at the
 * size they left, then paints the interface. The hooks capture locals by reference, so those are
 * declared before the model and outlive it.
 */
#include "editor/ui/EditorWindow.h"

#include <GLES2/gl2.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <ostream>

#include "editor/ui/EditorUi.h"
#include "editor/ui/ViewInputSource.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/WallClock.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#ifdef DUEL_HAS_OPENAL
#include "engine/platform/OpenAlDevice.h"
#endif

namespace editor {

namespace {

// The most seconds a visible frame may advance: after a 2.5 s stall the step is 0.1 s, so the
// scene does not leap.
constexpr double kLongestFrame = 0.1;

// Dear ImGui's context and backends for one window, shut down in reverse.
class ImGuiContextScope {
public:
    // The context comes first because the style, fonts and both backends work on the current one.
    // Passing true lets the GLFW backend install its input callbacks on the window.
    explicit ImGuiContextScope(GLFWwindow* window) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // the layout is the editor's own, the same every time
        ImGui::StyleColorsDark();
#ifdef DUEL_EDITOR_FONT
        if (std::filesystem::exists(DUEL_EDITOR_FONT))
            io.Fonts->AddFontFromFileTTF(DUEL_EDITOR_FONT, 16.0f, nullptr, io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
#endif
        ImGui_ImplGlfw_InitForOpenGL(window, true);
        ImGui_ImplOpenGL3_Init("#version 100");
    }
    // The backends keep their data in the context, and the OpenGL one deletes GL objects, so the
    // window's GL context must still exist here.
    ~ImGuiContextScope() {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
    }
    ImGuiContextScope(const ImGuiContextScope&) = delete;
    ImGuiContextScope& operator=(const ImGuiContextScope&) = delete;
};

}  // namespace

int RunEditorWindow(const EditorWindowDef& def, std::ostream& err, std::string* whyNoWindow) {
    eng::WindowDef wd;
    wd.title = "Duel Editor";
    wd.width = 1280;
    wd.height = 720;
    wd.visible = !def.offscreen;
    std::unique_ptr<eng::Window> window = eng::Window::Open(wd);
    if (!window) {
        if (whyNoWindow) *whyNoWindow = "no window could be opened";
        return eng::kNoWindow;
    }
    int status = 0;
    {
        // First in this block, so destroyed last of its locals and still before window->Close().
        // On an early return `window`, declared outside, outlives it too.
        ImGuiContextScope imgui(window->Handle());
        // Where the scene view sits in the window, for the game's mouse while playing.
        ViewPlacement placement;
        EditorModel::Hooks hooks;
        // The hook needs the model, but the model is built from the hooks. It stays null during
        // the model's constructor, hence the test in engineMade.
        EditorModel* modelPtr = nullptr;
        // A machine without a sound card is told so once, not at every Play.
        bool noSoundCard = def.offscreen;
        std::unique_ptr<eng::AudioDevice> preview;  // the content list's sounds, made on first use
        hooks.engineMade = [&](eng::Engine& engine) {
            eng::GlRenderer& renderer = engine.Get<eng::GlRenderer>();
            if (modelPtr && engine.GetScene().EditMode()) renderer.SetViewCamera(&modelPtr->View().Camera());
            eng::Audio& audio = engine.Get<eng::Audio>();
#ifdef DUEL_HAS_OPENAL
            // Sound only while playing in a visible window.
            if (!noSoundCard && !engine.GetScene().EditMode()) {
                if (auto device = eng::OpenAlDevice::Create())
                    audio.SetDevice(std::move(device));
                else
                    noSoundCard = true;
            }
#endif
            if (eng::NullAudioDevice* null = audio.NullDevice()) null->SetRecordLimit(0);
            engine.Get<eng::Input>().SetSource(std::make_unique<ViewInputSource>(*window, placement));
            // The game's hook runs last, so it finds sound and input already set up.
            if (def.gameHooks.engineMade) def.gameHooks.engineMade(engine);
        };
        hooks.engineGoing = def.gameHooks.engineGoing;
        hooks.previewSound = [&](const eng::AudioClip& clip) {
#ifdef DUEL_HAS_OPENAL
            // Opens the device on the first request. A failure sets noSoundCard, which Play
            // shares, so neither tries again; offscreen the flag starts true and previews return
            // false.
            if (!preview && !noSoundCard && !(preview = eng::OpenAlDevice::Create())) noSoundCard = true;
#endif
            if (!preview) return false;
            eng::VoiceStart start;
            start.clip = &clip;
            start.clipName = clip.Name();
            start.sourceName = "Editor Preview";
            start.oneShot = true;
            return preview->BeginVoice(start) != 0;
        };
        EditorModel model(def.format, hooks);
        modelPtr = &model;
        std::string why;
        if (!model.Open(def.scene, &why)) {
            err << "duel: " << why << "\n";
            return 1;
        }
        if (!def.select.empty()) {
            eng::SceneObject* chosen = model.GetScene().FindObject(def.select);
            if (!chosen) {
                err << "duel: --select: no object named " << def.select << " in " << def.scene.filename().string() << "\n";
                return 1;
            }
            model.Select(chosen);
        }
        EditorUi ui(model);
        std::string title;

        eng::WallClock wallClock;
        double clock = 0;  // seconds since the window opened (fixed steps offscreen)
        bool shotTaken = false;
        while (!ui.quit) {
            window->PollEvents();
            if (window->CloseRequested()) {
                // Takes the request back so the loop can go on while the designer is asked;
                // ui.quit ends it later.
                window->KeepOpen();
                if (!model.Dirty()) break;
                ui.closeRequested = true;
            }
            float dt = def.dt;
            if (!def.offscreen) dt = static_cast<float>(std::min(wallClock.Lap(), kLongestFrame));
            clock += dt;

            if (preview) preview->Mix(dt);
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
            ImGui::NewFrame();
            DrawMainMenu(ui);
            DrawHierarchy(ui);
            DrawInspector(ui);
            DrawLog(ui);
            DrawContent(ui);
            DrawSceneView(ui);
            DrawDialogs(ui);
            // Finishes the draw lists without painting them; that happens further down, once the
            // scene is in its picture.
            ImGui::Render();

            // The scene into the view's picture, at the view's size in pixels.
            const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
            // Window units become whole framebuffer pixels, cut down: 301 wide at scale 1.5 gives
            // 451. A view of no size still gives 1.
            const int w = std::max(1, static_cast<int>(ui.viewSize.x * scale.x));
            const int h = std::max(1, static_cast<int>(ui.viewSize.y * scale.y));
            const eng::Vec2 fb = window->FramebufferSize();
            placement = {ui.viewMin.x * scale.x, ui.viewMin.y * scale.y, static_cast<float>(w), static_cast<float>(h), fb.y};
            // When the picture cannot be sized, model.Frame is skipped: the scene stands still
            // this frame, though `clock` has advanced.
            if (ui.target.Resize(w, h)) {
                eng::Camera::SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
                if (model.HasScene()) {
                    auto* renderer = model.GetEngine().Find<eng::GlRenderer>();
                    // Set anew in the loop because the mode can change between frames; outside
                    // edit mode, null takes the editor's camera away.
                    if (renderer)
                        renderer->SetViewCamera(model.Mode() == EditorMode::Edit ? &model.View().Camera() : nullptr);
                }
                ui.target.Begin();
                model.Frame(dt);
                ui.target.End();
            }

            glViewport(0, 0, static_cast<GLsizei>(fb.x), static_cast<GLsizei>(fb.y));
            glClearColor(0.1f, 0.1f, 0.11f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

            if (const std::string t = model.Title(); t != title) {
                title = t;
                window->SetTitle(title);
            }
            // The 1e-6 absorbs rounding: 100 steps of 0.01f sum to about 0.99999998, which still
            // counts as 1 second instead of waiting for frame 101. This comes before SwapBuffers
            // because the back buffer's contents are undefined after a swap.
            if (!def.screenshot.empty() && !shotTaken && clock + 1e-6 >= def.screenshotAt) {
                shotTaken = true;
                std::string why;
                if (!eng::Screenshot::Save(def.screenshot, static_cast<int>(fb.x), static_cast<int>(fb.y), &why)) {
                    err << "duel: cannot save the screenshot " << def.screenshot.string() << ": " << why << "\n";
                    status = 1;
                }
                break;
            }
            window->SwapBuffers();
        }
    }
    window->Close();
    return status;
}

}  // namespace editor
