#pragma once
// The endless background: a row of equal tiles sliding towards -x while a match is played;
// the tile that leaves on the left jumps to the right end of the row.
#include <vector>

#include "Scripts/Tool/Singleton.h"

namespace eng {
template <class T>
class FieldList;
}

namespace eng {
class Transform;
}

class BackgroundScroller : public Singleton<BackgroundScroller> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<BackgroundScroller>& f);
    int count = 0;                                  // legs completed since the last StartMove
    std::vector<eng::Ref<eng::Transform>> backgrounds;  // tiles, left to right
    float moveSpeed = 5;                            // world units per second
    bool isMove = false;

    void StartMove();
    void StopMove();
    // One leg of tile `bg` (its place in `backgrounds` is `index`).
    void MoveBackground(eng::Transform& bg, int index);

private:
    // Completion step of a leg of tile `index`: the tile that left the row jumps to its end.
    void LegDone(int index);

    float moveDistance = 0;  // one tile's width, measured by StartMove
    // The tile of each index's running leg (the leg record's tile); reused across runs.
    std::vector<eng::Ref<eng::Transform>> legTiles_;
};
