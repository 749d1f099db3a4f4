#include "engine/render/RenderTweens.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

namespace eng {

// The facility calls getter and setter only while the target lives, so a plain reference does.
Tween& RenderTweens::FadeSprite(SpriteRenderer& renderer, float alpha, float duration) {
    return Tweens::Float(
        renderer, [&renderer] { return renderer.color.a; }, [&renderer](float a) { renderer.color.a = a; }, alpha,
        duration);
}

}  // namespace eng
