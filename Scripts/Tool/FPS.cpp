#include "Scripts/Tool/FPS.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/Time.h"
#include "engine/fields/DeclareFields.h"
#include "engine/text/FloatText.h"
#include "engine/ui/Gui.h"

namespace {

constexpr float kWeight = 0.02f;  // about fifty frames to settle

// "FPS: " and the rate rounded to a whole number, halves away from zero. Written into `buf`
// so the display allocates nothing per frame.
std::string_view FpsText(float rate, char (&buf)[64]) {
    constexpr std::string_view prefix = "FPS: ";
    std::memcpy(buf, prefix.data(), prefix.size());
    char* out = buf + prefix.size();
    char* end = buf + sizeof buf;
    if (std::isinf(rate)) {
        constexpr std::string_view inf = "Infinity";
        std::memcpy(out, inf.data(), inf.size());
        return {buf, prefix.size() + inf.size()};
    }
    if (std::isnan(rate)) {
        std::memcpy(out, "NaN", 3);
        return {buf, prefix.size() + 3};
    }
    auto res = eng::FixedText(out, end, std::round(rate), 0);
    return {buf, static_cast<size_t>(res.ptr - buf)};
}

}  // namespace

void FPS::Step() {
    if (!isShowFPS) return;
    // Unscaled: it keeps measuring while the game is paused.
    deltaTime += (eng::Time::RealDeltaTime() - deltaTime) * kWeight;
}

void FPS::DrawImmediate() {
    if (!isShowFPS) return;
    char buf[64];
    eng::GuiStyle style;
    style.fontSize = 50;
    style.textColor = eng::Color(1, 1, 1, 1);
    eng::Gui::Label(eng::Rect{0, 0, 100, 50}, FpsText(1.0f / deltaTime, buf), style);
}

void FPS::DeclareFields(eng::FieldList<FPS>& f) {
    f.Add("isShowFPS", &FPS::isShowFPS);
}
