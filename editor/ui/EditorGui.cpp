/*
 * Runs the editor's interface and draws the edited scene inside it. Hooks given to the model let
 * each new engine receive the window's input, its sound and the view's camera before the game's
 * own hook runs. Each frame builds the panels first, which settles the scene view's size, then
 * renders the scene into an offscreen target and finally draws the interface over the window. The
 * model can make an engine during its own construction, so what the hooks use must be initialized
 * before it.
 */
#include "editor/ui/EditorGui.h"

#include <GLES2/gl2.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <ostream>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/input/Input.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#ifdef DUEL_HAS_OPENAL
#include "engine/platform/OpenAlDevice.h"
#endif

namespace editor {

// Dear ImGui's context and backends for one window, shut down in reverse.
struct EditorGui::ImGuiScope {
    explicit ImGuiScope(GLFWwindow* window) {
        // The context must exist before the style, the fonts or either backend is touched.
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // the layout is the editor's own, the same every time
        ImGui::StyleColorsDark();
#ifdef DUEL_EDITOR_FONT
        if (std::filesystem::exists(DUEL_EDITOR_FONT))
            io.Fonts->AddFontFromFileTTF(DUEL_EDITOR_FONT, 16.0f, nullptr, io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
#endif
        // Passing true lets the backend install its GLFW callbacks, chaining to those already set
        // on the window. The shader version below is the GLSL ES one that belongs to OpenGL ES 2.
        ImGui_ImplGlfw_InitForOpenGL(window, true);
        ImGui_ImplOpenGL3_Init("#version 100");
    }
    ~ImGuiScope() {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
    }
    ImGuiScope(const ImGuiScope&) = delete;
    ImGuiScope& operator=(const ImGuiScope&) = delete;
};

// Members are built in the order of their declaration: ImGui, the sound flag and modelReady_ come
// before model_, whose constructor may already call SetUpEngine. Destruction runs in reverse, so
// the interface and model go while ImGui's context still exists.
EditorGui::EditorGui(eng::Window& window, const EditorGuiDef& def)
    : window_(window),
      def_(def),
      imgui_(std::make_unique<ImGuiScope>(window.Handle())),
      noSoundCard_(!def.sound),
      model_(def.format, WindowHooks()),
      ui_(model_) {
    modelReady_ = true;
}

// Defined here because ImGuiScope is incomplete in the header, and unique_ptr needs the full type
// to delete it.
EditorGui::~EditorGui() = default;

EditorModel::Hooks EditorGui::WindowHooks() {
    EditorModel::Hooks hooks;
    hooks.engineMade = [this](eng::Engine& engine) { SetUpEngine(engine); };
    hooks.engineGoing = def_.gameHooks.engineGoing;
    hooks.previewSound = [this](const eng::AudioClip& clip) { return PreviewSound(clip); };
    return hooks;
}

void EditorGui::SetUpEngine(eng::Engine& engine) {
    eng::GlRenderer& renderer = engine.Get<eng::GlRenderer>();
    // During the model's construction its view must not be touched, so modelReady_ holds this
    // back. Frame sets the camera again before each model frame, which covers the first engine.
    if (modelReady_ && engine.GetScene().EditMode()) renderer.SetViewCamera(&model_.View().Camera());
    eng::Audio& audio = engine.Get<eng::Audio>();
#ifdef DUEL_HAS_OPENAL
    // Sound only while playing in a visible window.
    if (!noSoundCard_ && !engine.GetScene().EditMode()) {
        if (auto device = eng::OpenAlDevice::Create())
            audio.SetDevice(std::move(device));
        else
            noSoundCard_ = true;
    }
#endif
    if (eng::NullAudioDevice* null = audio.NullDevice()) null->SetRecordLimit(0);
    engine.Get<eng::Input>().SetSource(std::make_unique<ViewInputSource>(window_, placement_));
    // The game's hook comes last and so finds the engine with its sound and input already in
    // place.
    if (def_.gameHooks.engineMade) def_.gameHooks.engineMade(engine);
}

bool EditorGui::PreviewSound(const eng::AudioClip& clip) {
#ifdef DUEL_HAS_OPENAL
    // The device is made at the first preview and then reused. A failure sets the flag shared with
    // SetUpEngine, so neither place tries again. Without OpenAL support preview_ stays null and
    // the answer is false.
    if (!preview_ && !noSoundCard_ && !(preview_ = eng::OpenAlDevice::Create())) noSoundCard_ = true;
#endif
    if (!preview_) return false;
    eng::VoiceStart start;
    start.clip = &clip;
    start.clipName = clip.Name();
    start.sourceName = "Editor Preview";
    start.oneShot = true;
    return preview_->BeginVoice(start) != 0;
}

int EditorGui::Open(std::ostream& err) {
    std::string why;
    if (!model_.Open(def_.scene, &why)) {
        err << "duel: " << why << "\n";
        return 1;
    }
    if (!def_.select.empty()) {
        // A name that matches nothing fails the whole call, although the scene is already open by
        // then.
        eng::SceneObject* chosen = model_.GetScene().FindObject(def_.select);
        if (!chosen) {
            err << "duel: --select: no object named " << def_.select << " in " << def_.scene.filename().string() << "\n";
            return 1;
        }
        model_.Select(chosen);
    }
    return 0;
}

bool EditorGui::AnswerClose() {
    // With unsaved changes this only raises a request and refuses the close. The later decision to
    // quit is read through QuitChosen.
    if (!model_.Dirty()) return true;
    ui_.closeRequested = true;
    return false;
}

bool EditorGui::DialogOpen() const {
    // The flags make ImGui ignore the name and count any popup at any level.
    return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
}

void EditorGui::Frame(float dt) {
    // The preview device belongs to no engine, so it is mixed here in every mode.
    if (preview_) preview_->Mix(dt);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    DrawMainMenu(ui_);
    DrawHierarchy(ui_);
    DrawInspector(ui_);
    DrawLog(ui_);
    DrawContent(ui_);
    DrawSceneView(ui_);
    DrawDialogs(ui_);
    // This only finishes the draw lists. They are sent to OpenGL at the end of the frame, after
    // the scene's picture has been filled, so the view shows this frame's scene.
    ImGui::Render();

    // The scene into the view's picture, at the view's size in pixels.
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    // Interface units become framebuffer pixels: a view 640 wide at a scale of 2 gives 1280. The
    // minimum of 1 keeps a collapsed view from asking for an empty target.
    const int w = std::max(1, static_cast<int>(ui_.viewSize.x * scale.x));
    const int h = std::max(1, static_cast<int>(ui_.viewSize.y * scale.y));
    const eng::Vec2 fb = window_.FramebufferSize();
    placement_ = {ui_.viewMin.x * scale.x, ui_.viewMin.y * scale.y, static_cast<float>(w), static_cast<float>(h), fb.y};
    if (ui_.target.Resize(w, h)) {
        eng::Camera::SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
        if (model_.HasScene()) {
            auto* renderer = model_.GetEngine().Find<eng::GlRenderer>();
            // Chosen every frame because the mode can change between frames. Outside Edit mode the
            // designer's camera is withdrawn with null.
            if (renderer) renderer->SetViewCamera(model_.Mode() == EditorMode::Edit ? &model_.View().Camera() : nullptr);
        }
        ui_.target.Begin();
        model_.Frame(dt);
        ui_.target.End();
    }

    // The scene was drawn with the target's size, so the viewport goes back to the whole window
    // before the interface is drawn.
    glViewport(0, 0, static_cast<GLsizei>(fb.x), static_cast<GLsizei>(fb.y));
    glClearColor(0.1f, 0.1f, 0.11f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    // The title is compared first so that the window is only told about changes.
    if (std::string t = model_.Title(); t != title_) {
        title_ = std::move(t);
        window_.SetTitle(title_);
    }
}

}  // namespace editor
