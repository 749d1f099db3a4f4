/*
 * Connects the editor's interface to the frame loop: Step advances the clock and draws, AfterFrame
 * holds that clock against the requested screenshot time, and closing or quitting is left to the
 * interface.
 */
#ifdef DUEL_HAS_EDITOR

#include "app/EditorFrames.h"
#include "app/ScreenshotFile.h"
#include "editor/ui/EditorGui.h"
#include "engine/platform/Window.h"

WindowFramesDef EditorFrames::WindowFrames(std::optional<float> fixedStep) {
    WindowFramesDef def;
    def.fixedStep = fixedStep;
    def.fixedSteps = false;
    def.idleWhilePaused = false;
    def.screenIsWindow = false;
    return def;
}

const char* EditorFrames::Step(float delta, bool) {
    clock_ += delta;
    gui_.Frame(delta);
    return nullptr;
}

const char* EditorFrames::CheckStop() { return gui_.QuitChosen() ? "quit" : nullptr; }

bool EditorFrames::AnswerClose() { return gui_.AnswerClose(); }

const char* EditorFrames::AfterFrame() {
    if (!shot_ || !shot_->Due(static_cast<float>(clock_))) return nullptr;
    // Marked before saving, so a failed save still ends the run; Status() then gives 1.
    shot_->taken = true;
    const eng::Vec2 fb = window_.FramebufferSize();
    if (!SaveScreenshotFile(shot_->file, fb, err_)) status_ = 1;
    return "screenshot taken";
}

#endif
