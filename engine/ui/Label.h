#pragma once
// A rich-text label: UTF-8 text with colour tags (see RichText.h), a colour whose alpha tweens
// fade, a font size and an alignment. On a canvas the UiRect on its object places it; elsewhere
// it is drawn at its transform in the world. The parse is cached and redone only when the text
// changes.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAlign.h"

namespace eng {

template <class T>
class FieldList;

class Label : public Behaviour<Label> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<Label>& f);
    // Colour of untagged text; its alpha also fades tagged text.
    Color color = Color::White();
    // Height of a line: canvas units on a canvas; in the world, hundredths of a world unit.
    float fontSize = 36;
    TextAlign alignment = TextAlign::MiddleCenter;
    std::string font;     // font name; empty for the default font
    // A ring of this colour around every glyph, so the text reads over any background (damage
    // numbers over the hills); alpha 0 for none, the usual drop shadow instead. Fades with the text.
    Color outline{0, 0, 0, 0};
    // Whether the pointer test sees it.
    bool raycastTarget = false;

    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);

    // The alpha of `color`.
    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    // The text split into coloured runs. Parsed again only after SetText; a change of `color`
    // only re-colours the cached runs.
    const std::vector<TextRun>& Runs() const;
    // The text without tags.
    std::string PlainText() const;
    // The group alpha above the label (multiply a run's colour alpha by it to draw).
    float GroupAlphaFactor() const;

    // A label draws: its object takes part in the before-render step while it shows something.
    bool IsRenderer() const override { return true; }
    // Active, enabled, with text, and not fully transparent.
    bool Visible() const override;

private:
    std::string text_;
    mutable std::vector<TextRun> runs_;
    mutable Color runsBase_;
    mutable bool parsed_ = false;
};

}  // namespace eng
