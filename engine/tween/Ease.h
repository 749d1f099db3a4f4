#pragma once
// Easing curves: how a tween's progress follows its time fraction t (0 at the start, 1 at the
// end).
namespace eng {

enum class Ease {
    Linear,   // t
    InQuad,   // t²: starts slow
    OutQuad,  // 1 − (1 − t)²: ends slow
};

// The curve a tween gets unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress for time fraction `t`, clamped to [0, 1]. 0 and 1 map exactly to 0 and 1.
constexpr float EaseProgress(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    }
    return t;
}

}  // namespace eng
