/*
 * Prepares a run's renderer, sound and input for a window, then starts the run. A refused shader
 * returns 1 before any setting is changed.
 */
#include "app/PlatformRun.h"

#ifdef DUEL_HAS_WINDOW

#include <cstdio>

#include "app/RunDriver.h"
#include "app/TextOut.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/Window.h"

int StartOnWindow(RunDriver& run, eng::Window& window, PlatformRunDef def, TextOut& out, TextOut& err) {
    eng::Engine& engine = run.GetEngine();
    eng::GlRenderer& renderer = engine.Get<eng::GlRenderer>();
    if (!renderer.Ready()) {
        err << "duel: " << def.shaderRefuser << " refused the renderer's shader\n";
        return 1;
    }
    if (def.packAtStart) {
        eng::RendererDef settings = renderer.Settings();
        // The path is cleared on a copy of the settings, so the renderer's others stay as they
        // were.
        settings.packedAtlas.clear();
        renderer.Configure(settings);
    }
    renderer.SkipUnchangedFrames(def.skipUnchanged);
    if (def.sound) engine.Get<eng::Audio>().SetDevice(std::move(def.sound));
    // Must come before Start, which sets the script as the source when there is one; later, this
    // would replace it.
    if (def.input) engine.Get<eng::Input>().SetSource(std::move(def.input));

    const eng::Vec2 fb = window.FramebufferSize();
    char detail[64];
    std::snprintf(detail, sizeof detail, "%dx%d pixels%s", static_cast<int>(fb.x), static_cast<int>(fb.y),
                  def.detailTail);
    return run.Start({def.kind, detail, false}, out, err);
}

#endif
