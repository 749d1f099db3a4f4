/*
 * Shows progress as an image fill: the integer overloads add a current/max label, while the float
 * one takes a ready fraction and hides that label.
 */
#include "Scripts/Core/ProgressBar.h"

#include "Scripts/Tool/MyUtils.h"
#include "engine/core/SceneObject.h"
#include "engine/fields/DeclareFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

void ProgressBar::SetProgress(int32_t current, int32_t max) {
    // The casts select the int64_t overload; without them this would call itself forever.
    SetProgress(static_cast<int64_t>(current), static_cast<int64_t>(max));
}

// Both values become float before the division, so 3 of 4 fills 0.75 where integer division would
// give 0. A max of 0 gives an empty bar.
void ProgressBar::SetProgress(int64_t current, int64_t max) {
    // No clamping: a health below zero shows as a negative fill and the image decides.
    image->fillAmount = max == 0 ? 0.0f : static_cast<float>(current) / static_cast<float>(max);
    std::string label = MyUtils::FormatNumber(current);
    label += '/';
    label += MyUtils::FormatNumber(max);
    textBar->SetText(label);
    textBar->Owner().SetActive(true);
}

void ProgressBar::SetProgress(float percent) {
    image->fillAmount = percent;
    textBar->Owner().SetActive(false);
}

void ProgressBar::DeclareFields(eng::FieldList<ProgressBar>& f) {
    f.Add("image", &ProgressBar::image).Required();
    f.Add("textBar", &ProgressBar::textBar).Required();
}
