#pragma once
// The editor's window on the one frame loop (FrameLoop.h), the one the game's window runs on: a
// step is one frame of the editor's interface and of the scene in its view; a close request
// asks first when there are unsaved changes; the designer's quit ends the run; a screenshot is
// taken of the whole window after its frame, before the swap.
#include <filesystem>
#include <optional>

#include "app/FrameLoop.h"
#include "app/TextOut.h"
#include "app/WindowFrameSource.h"
#include "engine/platform/Screenshot.h"

namespace editor {
class EditorGui;
}
namespace eng {
class Window;
}

class EditorFrames final : public FrameWork {
public:
    // The interface and the window must outlive the frames; a screenshot's failure is told on
    // `err`.
    EditorFrames(editor::EditorGui& gui, eng::Window& window, TextOut& err)
        : gui_(gui), window_(window), err_(err) {}

    // The window's frames as the editor takes them: the wall clock's time as one frame of its
    // length (at most a tenth of a second), or `fixedStep` offscreen; paced to the screen but
    // never idle for a paused game; the engine's screen sized to the scene view, not the window.
    static WindowFramesDef WindowFrames(std::optional<float> fixedStep);

    // Saves the window's picture at the first frame `at` seconds after the window opened,
    // then ends the run ("screenshot taken").
    void TakeScreenshot(const std::filesystem::path& file, float at) { shot_ = eng::ScreenshotRequest{file, at}; }
    // 0, or 1 when the screenshot could not be saved.
    int Status() const { return status_; }
    // Seconds of the frames stepped since the window opened.
    double Clock() const { return clock_; }

    const char* Step(float delta, bool last) override;
    const char* CheckStop() override;
    bool AnswerClose() override;
    const char* AfterFrame() override;

private:
    editor::EditorGui& gui_;
    eng::Window& window_;
    TextOut& err_;
    std::optional<eng::ScreenshotRequest> shot_;
    double clock_ = 0;
    int status_ = 0;
};
