/*
 * Collects the frame's labels into a command list and one shared text buffer, both emptied by the
 * GuiBegin hook.
 */
#include "engine/ui/Gui.h"

namespace eng {

Gui::Gui(Engine& engine) {
    commands_.reserve(32);
    text_.reserve(1024);
    engine.AddHook(FramePhase::GuiBegin, [this] { Clear(); });
}

void Gui::Label(Rect screenRect, std::string_view text, const GuiStyle& style) {
    Gui& g = Current();
    GuiCommand c;
    c.kind = GuiCommandKind::Label;
    c.rect = screenRect;
    c.style = style;
    // The offset is taken before the append: after "Hi", a label "Score" gets begin 2 and length
    // 5.
    c.textBegin = static_cast<uint32_t>(g.text_.size());
    c.textLength = static_cast<uint32_t>(text.size());
    g.text_.append(text);
    g.commands_.push_back(c);
}

int Gui::ActiveControl() { return Current().activeControl_; }
void Gui::SetActiveControl(int id) { Current().activeControl_ = id; }

const std::vector<GuiCommand>& Gui::Commands() { return Current().commands_; }

std::string_view Gui::Text(const GuiCommand& command) {
    return std::string_view(Current().text_).substr(command.textBegin, command.textLength);
}

// Both buffers must empty together, since commands index into the text. The active control is
// kept.
void Gui::Clear() {
    commands_.clear();  // keeps capacity
    text_.clear();
}

}  // namespace eng
