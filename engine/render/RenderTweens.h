#pragma once
// Tweens of renderer values, on the tweening facility. Each returns the new tween for chaining
// (SetEase, SetDelay, OnDone...); its target is the renderer, so Tweens::KillTarget(renderer)
// stops it, and it stops silently when the renderer goes. Scaled game time unless told
// SetRealTime().
#include "engine/tween/Tween.h"

namespace eng {

class SpriteRenderer;

class RenderTweens {
public:
    RenderTweens() = delete;

    // The alpha of the sprite's colour from its current value to `alpha` over `duration`
    // seconds; red, green and blue stay as they are.
    static Tween& FadeSprite(SpriteRenderer& renderer, float alpha, float duration);
};

}  // namespace eng
