#pragma once
// Prepares a sprite or a tile map for shadows (casts two-sided, receives, sorting layer, the
// shared shadow material; sprites also tilt 45° about x) when enabled, then removes itself
// before its first frame. Acts in the editor too, so the settings are saved with the scene.
#include "engine/core/Component.h"

class SpriteShadow : public eng::Behaviour<SpriteShadow> {
public:
    bool RunsInEditMode() const override { return true; }
    void OnEnabled() override;
    void FirstFrame() override;
};
