/*
 * Turns a label's text into coloured runs on demand: SetText only marks the cached runs stale, and
 * the next Runs call, on which PlainText relies too, brings them up to date.
 */
#include "engine/ui/Label.h"

#include "engine/core/SceneObject.h"
#include "engine/fields/DeclareFields.h"
#include "engine/ui/GroupAlpha.h"

namespace eng {

void Label::SetText(std::string_view text) {
    if (parsed_ && text == text_) return;
    text_ = text;
    parsed_ = false;
}

// Const, yet it refills the mutable cache; the reference points into that cache, so a later call
// can change what it shows.
const std::vector<TextRun>& Label::Runs() const {
    if (!parsed_) {
        RichText::Parse(text_, color, runs_);
        runsBase_ = color;
        parsed_ = true;
    } else if (!(runsBase_ == color)) {
        RichText::ApplyBase(runs_, color);
        runsBase_ = color;
    }
    return runs_;
}

std::string Label::PlainText() const {
    std::string plain;
    for (const TextRun& r : Runs()) plain += r.text;
    return plain;
}

// Testing `color.a` covers tagged runs too, because their alpha is multiplied by it.
bool Label::Visible() const {
    return ActiveAndEnabled() && !text_.empty() && color.a > 0 && GroupAlphaFactor() > 0;
}

float Label::GroupAlphaFactor() const { return HasOwner() ? GroupAlpha::EffectiveAlpha(Owner()) : 1.0f; }

void Label::DeclareFields(FieldList<Label>& f) {
    // Goes through SetText, so a text set as a field also drops the cached parse.
    f.Add("text", &Label::Text, &Label::SetText);
    f.Add("color", &Label::color);
    f.Add("fontSize", &Label::fontSize).Range(1, 1000);
    f.Add("alignment", &Label::alignment);
    f.Add("font", &Label::font);
    f.Add("outline", &Label::outline);
    f.Add("raycastTarget", &Label::raycastTarget);
}

}  // namespace eng
