#pragma once
// The immediate-mode drawing pass: components call Gui::Label and the like from their
// DrawImmediate step; the calls only collect draw commands into this frame's list, which the
// renderer draws after the pass. The list is cleared at FramePhase::GuiBegin and its buffers are
// reused, so a steady frame allocates nothing. Unlike the rest of the engine, positions here are
// screen pixels with the origin at the TOP-left corner, y downwards, as immediate-mode layout
// reads naturally.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/TextAlign.h"

namespace eng {

struct GuiStyle {
    int fontSize = 14;  // pixels
    Color textColor = Color::White();
    TextAlign alignment = TextAlign::UpperLeft;
    bool wordWrap = false;  // otherwise text that does not fit overflows its rectangle
};

enum class GuiCommandKind { Label };

struct GuiCommand {
    GuiCommandKind kind = GuiCommandKind::Label;
    Rect rect;  // screen pixels, top-left origin
    GuiStyle style;
    uint32_t textBegin = 0;   // into the frame's text buffer; read it with Gui::Text
    uint32_t textLength = 0;
};

class Gui : public EngineService {
public:
    explicit Gui(Engine& engine);

    // Queues a text label in a screen rectangle (plain UTF-8 text, no tags).
    static void Label(Rect screenRect, std::string_view text, const GuiStyle& style = {});

    // The control that has the pointer's attention (a pressed button, a text field being
    // edited); 0 for none. It stays until changed.
    static int ActiveControl();
    static void SetActiveControl(int id);

    // This frame's commands in call order, and the text of one of them. Valid until the next
    // GuiBegin.
    static const std::vector<GuiCommand>& Commands();
    static std::string_view Text(const GuiCommand& command);

    static Gui& Current() { return Engine::Current().Get<Gui>(); }

private:
    void Clear();
    std::vector<GuiCommand> commands_;
    std::string text_;
    int activeControl_ = 0;
};

}  // namespace eng
