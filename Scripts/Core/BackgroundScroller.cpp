#include "Scripts/Core/BackgroundScroller.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/fields/DeclareFields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

void BackgroundScroller::StartMove() {
    if (isMove) return;
    // Set before the checks: a start that fails still counts as scrolling until StopMove.
    count = 0;
    isMove = true;

    if (backgrounds.size() < 2) {
        eng::Log::Error("需要至少两个背景对象来实现无限循环！");
        return;
    }
    eng::Transform* first = backgrounds[0].Get();
    eng::SpriteRenderer* renderer = first ? first->Owner().GetComponent<eng::SpriteRenderer>() : nullptr;
    if (!renderer) {
        eng::Log::Error("背景缺少 SpriteRenderer，无法自动计算宽度！");
        return;
    }
    moveDistance = renderer->Bounds().extents.x * 2;

    legTiles_.resize(backgrounds.size());
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        eng::Transform* tile = backgrounds[i].Get();
        if (!tile) continue;  // a destroyed tile leaves a gap in the row
        tile->SetPosition({moveDistance * static_cast<float>(i), 0, 0});
        MoveBackground(*tile, static_cast<int>(i));
    }
}

void BackgroundScroller::StopMove() {
    if (!isMove) return;
    isMove = false;
    // Killed legs never complete: no tile jumps and count keeps its value.
    for (const eng::Ref<eng::Transform>& tile : backgrounds)
        if (eng::Transform* t = tile.Get()) eng::Tweens::KillTarget(*t);
}

void BackgroundScroller::MoveBackground(eng::Transform& bg, int index) {
    if (index < 0) return;
    const auto slot = static_cast<size_t>(index);
    if (slot >= legTiles_.size()) legTiles_.resize(slot + 1);
    legTiles_[slot] = &bg;

    const float x = bg.Position().x;
    // The completion captures only the scroller and the index, so the callback needs no heap
    // block; the tile itself is kept in legTiles_.
    eng::Tweens::MoveX(bg, x - moveDistance, moveDistance / moveSpeed)
        .SetEase(eng::Ease::Linear)
        .OnDone(*this, [this, index] { LegDone(index); });
}

void BackgroundScroller::LegDone(int index) {
    eng::Transform* bg = legTiles_[static_cast<size_t>(index)].Get();
    if (!bg) return;
    // All legs of a pass end in the same frame and a pass adds N to count, so c / N is the pass
    // number whatever order the completions come in; the tile that left the row is pass mod N.
    const int n = static_cast<int>(backgrounds.size());
    const int c = count;
    if (n > 0 && (c / n) % n == index) {
        eng::Vec3 p = bg->Position();
        p.x += moveDistance * static_cast<float>(n);
        bg->SetPosition(p);
    }
    count = c + 1;
    MoveBackground(*bg, index);
}

void BackgroundScroller::DeclareFields(eng::FieldList<BackgroundScroller>& f) {
    f.Add("backgrounds", &BackgroundScroller::backgrounds);
    f.Add("moveSpeed", &BackgroundScroller::moveSpeed).Range(0, 100);
}
