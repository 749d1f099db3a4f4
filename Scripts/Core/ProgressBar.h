#pragma once
// A health bar: a fill image showing current against maximum, and a label spelling the two
// numbers out as "current/max" in the compact number form.
#include <cstdint>

#include "engine/core/Component.h"

namespace eng {
template <class T>
class FieldList;
}

namespace eng {
class Image;
class Label;
}  // namespace eng

class ProgressBar : public eng::Behaviour<ProgressBar> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<ProgressBar>& f);
    eng::Ref<eng::Image> image;     // the bar; its fill amount is current / max, unclamped
    eng::Ref<eng::Label> textBar;   // its object is shown or hidden by the bar

    void SetProgress(int32_t current, int32_t max);
    void SetProgress(int64_t current, int64_t max);
    // A bare fraction: fill only, the label hidden.
    void SetProgress(float percent);
};
